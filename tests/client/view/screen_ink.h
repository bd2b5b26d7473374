// Reading text off a screenshot: the WCAG contrast of two colours, a shot's background, and the
// ink of a band of it against that background.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// Relative luminance of a colour, as the WCAG defines it.
inline double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

inline double ContrastRatio(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the image have.
inline QRgb MostCommonColour(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

struct LineInk {
    int pixels = 0;    // pixels of the line's band that differ from the background
    QRgb strongest{};  // the one of those that stands out most
    double contrast = 1;
};

inline LineInk MeasureBand(const QImage& shot, QRect band, QRgb background) {
    LineInk ink;
    band &= shot.rect();
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (pixel == background) {
                continue;
            }
            ++ink.pixels;
            if (const double contrast = ContrastRatio(pixel, background); contrast > ink.contrast) {
                ink.contrast = contrast;
                ink.strongest = pixel;
            }
        }
    }
    return ink;
}

inline std::string Hex(QRgb rgb) {
    return QColor(rgb).name().toStdString();
}
