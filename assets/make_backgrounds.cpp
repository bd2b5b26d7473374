// Paints the background pictures of the client's account screens and status window: a dusk sky
// over layered hills, with a parchment panel that carries the screen's controls. Every picture is
// drawn from a fixed seed, so a build always writes the same files.
//
// Usage: make_backgrounds <output folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/screens/screen_layout.h"

namespace {

void PaintSky(QPainter& painter, const QSize& size) {
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(10, 16, 46));
    sky.setColorAt(0.45, QColor(46, 38, 92));
    sky.setColorAt(0.75, QColor(132, 72, 96));
    sky.setColorAt(1.0, QColor(214, 130, 74));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);
}

// The star count follows the area, one per 1400 pixels, so an 800 by 600 picture gets 480000 /
// 1400 = 342. The hills and the panel read the same generator afterwards, so a change in how many
// numbers a star draws also reshapes the ridges and moves the parchment flecks.
void PaintStars(QPainter& painter, const QSize& size, QRandomGenerator& random) {
    const int count = size.width() * size.height() / 1400;
    for (int i = 0; i < count; ++i) {
        const double x = random.bounded(size.width());
        const double y = random.bounded(size.height() * 0.6);
        // bounded(160) yields 0 to 159, so the alpha runs from 90 to 249 and even the faintest
        // star stays visible.
        const int alpha = 90 + random.bounded(160);
        const double radius = random.bounded(10) < 8 ? 0.6 : 1.2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 246, 220, alpha));
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
}

void PaintMoon(QPainter& painter, const QSize& size) {
    const QPointF centre(size.width() * 0.09, size.height() * 0.15);
    // The smaller limit wins, which keeps the moon in proportion on wide and narrow pictures: at
    // 800 by 600 the limits are 42 and 32, so the radius is 32.
    const double radius = std::min(size.height() * 0.07, size.width() * 0.04);
    // The gradient reaches zero alpha at the same radius as the ellipse drawn with it, so the glow
    // fades out without a visible rim.
    QRadialGradient glow(centre, radius * 3.5);
    glow.setColorAt(0.0, QColor(255, 240, 200, 110));
    glow.setColorAt(1.0, QColor(255, 240, 200, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 3.5, radius * 3.5);
    // The crescent is a disc with a second, shifted disc cut out of it.
    const int side = static_cast<int>(std::ceil(radius * 2)) + 2;
    // The crescent gets its own transparent image because the cut erases whatever lies beneath it;
    // done on the main painter it would also remove sky and glow.
    QImage crescent(side, side, QImage::Format_ARGB32_Premultiplied);
    crescent.fill(Qt::transparent);
    QPainter cutter(&crescent);
    cutter.setRenderHint(QPainter::Antialiasing);
    cutter.setPen(Qt::NoPen);
    const QPointF middle(side / 2.0, side / 2.0);
    cutter.setBrush(QColor(246, 236, 204));
    cutter.drawEllipse(middle, radius, radius);
    // DestinationOut removes existing pixels in proportion to the source's alpha. The brush must
    // therefore be opaque, while its colour has no effect.
    cutter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    cutter.setBrush(Qt::black);
    cutter.drawEllipse(middle + QPointF(-radius * 0.45, -radius * 0.2), radius * 0.85,
                       radius * 0.85);
    cutter.end();
    painter.drawImage(centre - middle, crescent);
}

// One ridge of hills across the picture, its height wandering from a seeded sum of waves.
void PaintRidge(QPainter& painter, const QSize& size, QRandomGenerator& random, double baseline,
                double height, const QColor& colour) {
    // Four numbers are drawn per ridge, and their order is part of the picture: swapping these
    // lines gives other hills from the same seed.
    const double phase1 = random.bounded(6.28);
    const double phase2 = random.bounded(6.28);
    const double wave1 = 2.0 + random.bounded(3.0);
    const double wave2 = 7.0 + random.bounded(5.0);
    QPainterPath ridge;
    // The path starts and ends at the bottom corners, so the fill covers the ground below the
    // crest down to the picture's edge.
    ridge.moveTo(0, size.height());
    for (int x = 0; x <= size.width(); x += 4) {
        const double t = static_cast<double>(x) / size.width();
        // The weights 0.6 and 0.4 add up to 1, so the crest stays within height above or below the
        // baseline. For a baseline of 420 and a height of 48, y lies between 372 and 468.
        const double y = baseline - height * (0.6 * std::sin(t * wave1 * 3.14 + phase1) +
                                              0.4 * std::sin(t * wave2 * 3.14 + phase2));
        ridge.lineTo(x, y);
    }
    ridge.lineTo(size.width(), size.height());
    ridge.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(ridge);
}

void PaintHills(QPainter& painter, const QSize& size, QRandomGenerator& random) {
    const double h = size.height();
    // The ridges go from back to front, as a later one must cover the foot of the one before it.
    // They get lower and darker towards the viewer.
    PaintRidge(painter, size, random, h * 0.70, h * 0.08, QColor(78, 52, 96));
    PaintRidge(painter, size, random, h * 0.80, h * 0.06, QColor(46, 32, 70));
    PaintRidge(painter, size, random, h * 0.90, h * 0.05, QColor(22, 16, 38));
}

// A small gold lozenge for the panel's corners.
void PaintCornerGem(QPainter& painter, QPointF centre) {
    QPainterPath gem;
    gem.moveTo(centre + QPointF(0, -6));
    gem.lineTo(centre + QPointF(6, 0));
    gem.lineTo(centre + QPointF(0, 6));
    gem.lineTo(centre + QPointF(-6, 0));
    gem.closeSubpath();
    painter.setPen(QPen(QColor(92, 60, 20), 1));
    painter.setBrush(QColor(212, 168, 72));
    painter.drawPath(gem);
}

void PaintPanel(QPainter& painter, const QRect& panel, QRandomGenerator& random) {
    // A soft shadow first, then the parchment.
    painter.setPen(Qt::NoPen);
    // This translucent shape is shifted by 4 and 5 pixels, so what remains visible is a strip at
    // the right and lower edges once the parchment covers the rest.
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(QRectF(panel).translated(4, 5), 10, 10);

    QLinearGradient parchment(panel.topLeft(), panel.bottomLeft());
    parchment.setColorAt(0.0, QColor(240, 228, 194));
    parchment.setColorAt(1.0, QColor(216, 196, 148));
    painter.setBrush(parchment);
    painter.setPen(QPen(QColor(107, 74, 30), 2));
    painter.drawRoundedRect(QRectF(panel), 10, 10);

    // Flecks give the parchment a grain.
    painter.setPen(Qt::NoPen);
    // One fleck per 90 pixels of panel, so 400 by 300 gives 1333. The margin of 6 keeps their
    // centres within the inner frame, and both panel sides must exceed 12 for bounded to get a
    // positive limit.
    const int flecks = panel.width() * panel.height() / 90;
    for (int i = 0; i < flecks; ++i) {
        const double x = panel.left() + 6 + random.bounded(panel.width() - 12);
        const double y = panel.top() + 6 + random.bounded(panel.height() - 12);
        painter.setBrush(QColor(120, 90, 40, 10 + random.bounded(22)));
        painter.drawEllipse(QPointF(x, y), 1.0, 1.0);
    }

    // The frame comes after the flecks so that none of them lies over the line, and the gems come
    // last to cover its rounded corners.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(176, 138, 62), 1));
    painter.drawRoundedRect(QRectF(panel).adjusted(6, 6, -6, -6), 6, 6);
    const QRectF inner = QRectF(panel).adjusted(6, 6, -6, -6);
    PaintCornerGem(painter, inner.topLeft());
    PaintCornerGem(painter, inner.topRight());
    PaintCornerGem(painter, inner.bottomLeft());
    PaintCornerGem(painter, inner.bottomRight());
}

// A thin gold rule under the heading, with a lozenge at its middle.
void PaintHeadingRule(QPainter& painter, const QRect& panel, int y) {
    // The lines stop 10 pixels from the middle and the gem reaches 6, which leaves 4 pixels of
    // parchment on either side of it. The height y counts from the top of the picture, not of the
    // panel.
    const double middle = panel.center().x() + 0.5;
    painter.setPen(QPen(QColor(150, 112, 44), 1));
    painter.drawLine(QPointF(panel.left() + 40, y), QPointF(middle - 10, y));
    painter.drawLine(QPointF(middle + 10, y), QPointF(panel.right() - 40, y));
    PaintCornerGem(painter, QPointF(middle, y));
}

QImage PaintBackground(const ScreenArt& art) {
    // A new QImage holds undefined pixels. No fill is needed here because the sky, painted first,
    // covers the full size.
    QImage image(art.Size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(art.Seed);
    PaintSky(painter, art.Size);
    PaintStars(painter, art.Size, random);
    PaintMoon(painter, art.Size);
    PaintHills(painter, art.Size, random);
    PaintPanel(painter, art.Panel, random);
    // Zero or a negative height means that the screen has no heading rule.
    if (art.HeadingRuleY > 0) {
        PaintHeadingRule(painter, art.Panel, art.HeadingRuleY);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // QGuiApplication takes Qt's own options, such as -platform, out of argc and argv, so the
    // count is checked after it has been built.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_backgrounds <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath on "." creates the folder itself with its missing parents, and also succeeds when it
    // already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_backgrounds: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const ScreenArt& art : ScreenArts) {
        const QString path = folder.filePath(QString::fromLatin1(art.FileName));
        // The first failed save ends the run with 1; pictures saved before it stay in the folder.
        if (!PaintBackground(art).save(path, "PNG")) {
            std::fprintf(stderr, "make_backgrounds: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
