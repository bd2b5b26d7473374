// The chat log on screen: a line in each colour from the server, measured in a screenshot of the
// log against its background, and the log's colours against the palette they come from.
#include "client/view/chat_log.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "client/support/dialog_fixture.h"
#include "client/view/game_window.h"
#include "common/game_constants.h"

namespace {

// Relative luminance of a colour, as the WCAG defines it.
double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double ContrastRatio(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the image have.
QRgb MostCommonColour(const QImage& image) {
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

LineInk MeasureBand(const QImage& shot, QRect band, QRgb background) {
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

std::string Hex(QRgb rgb) {
    return QColor(rgb).name().toStdString();
}

TEST_F(LinkedGameTest, EveryServerColourReadsOnTheChatLogAtThreeToOne) {
    GameWindow& window = frmVelmar();
    window.show();
    QTextEdit& log = *window.txtChat;
    for (int color = ColorBlack; color <= ColorBrightWhite; ++color) {
        server.Write(
            Framed({"PLAYERMSG",
                    "You hit a Goblin for 7 hit points. (colour " + std::to_string(color) + ")",
                    std::to_string(color)}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.document()->blockCount() == 17; }, 2000));
    QApplication::processEvents();

    // The log holds every line, after its empty first one, with the caret at its end and in view.
    QTextBlock block = log.document()->firstBlock();
    EXPECT_TRUE(block.text().isEmpty());
    for (int color = ColorBlack; color <= ColorBrightWhite; ++color) {
        block = block.next();
        EXPECT_EQ(block.text().toStdString(),
                  "You hit a Goblin for 7 hit points. (colour " + std::to_string(color) + ")");
    }
    EXPECT_EQ(log.textCursor().position(), log.document()->characterCount() - 1);
    EXPECT_GT(log.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(log.viewport()->rect().contains(log.cursorRect()));

    // Each line scrolled into view and measured in a screenshot of the log.
    const QDir folder(QString::fromStdString((BuildFolder() / "screenshots").string()));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    std::printf("colour  written   text pixel  background  contrast\n");
    block = log.document()->firstBlock().next();
    for (int color = ColorBlack; color <= ColorBrightWhite; ++color, block = block.next()) {
        const QRectF place = log.document()->documentLayout()->blockBoundingRect(block);
        log.verticalScrollBar()->setValue(static_cast<int>(place.top()));
        const int scrolled = log.verticalScrollBar()->value();
        const QImage shot = log.viewport()->grab().toImage();
        if (color == ColorBlack) {
            EXPECT_TRUE(shot.save(folder.filePath(QStringLiteral("chat_log_colours.png"))));
        }
        const QRgb background = MostCommonColour(shot);
        EXPECT_EQ(background, ChatLogBackground);
        const QRect band = place.toAlignedRect().translated(0, -scrolled);
        const LineInk ink = MeasureBand(shot, band, background);
        std::printf("%6d  %s  %s     %s     %5.2f\n", color, Hex(ChatLogColor(color).rgb()).c_str(),
                    Hex(ink.strongest).c_str(), Hex(background).c_str(), ink.contrast);
        EXPECT_GT(ink.pixels, 100) << "colour " << color;
        EXPECT_GE(ink.contrast, 3.0) << "colour " << color;
    }
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
    EXPECT_TRUE(window.grab().save(folder.filePath(QStringLiteral("chat_log_window.png"))));
}

// The log lightens only the entries that cannot read on it, and keeps their hue; every other
// entry, like the view's name tags and map title, keeps the palette's colour.
TEST(ChatLogColors, OnlyTheDarkestEntriesAreLightenedAndKeepTheirHue) {
    const std::vector<int> lightened{ColorBlack, ColorBlue, ColorRed, ColorMagenta, ColorLightBlue};
    for (int color = ColorBlack; color <= ColorBrightWhite; ++color) {
        const QColor palette = TextColorRgb(color);
        const QColor log = ChatLogColor(color);
        const double contrast = ContrastRatio(palette.rgb(), ChatLogBackground);
        if (std::find(lightened.begin(), lightened.end(), color) == lightened.end()) {
            EXPECT_EQ(log, palette) << color;
            EXPECT_GE(contrast, 3.0) << color;
            continue;
        }
        EXPECT_LT(contrast, 3.0) << color;
        EXPECT_EQ(log.hslHue(), palette.hslHue()) << color;
        EXPECT_GT(log.lightness(), palette.lightness()) << color;
        EXPECT_GE(ContrastRatio(log.rgb(), ChatLogBackground), 3.0) << color;
    }
    // Blue and light blue still differ, the lighter the lighter.
    EXPECT_LT(ChatLogColor(ColorBlue).lightness(), ChatLogColor(ColorLightBlue).lightness());
    EXPECT_EQ(ChatLogColor(16), QColor(Qt::black));
    EXPECT_EQ(ChatLogColor(-1), QColor(Qt::black));
}

}  // namespace
