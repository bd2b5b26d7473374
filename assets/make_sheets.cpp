// Paints the game view's three bitmap sheets, tiles.bmp, sprites.bmp and items.bmp, in one
// pixel-art look: ground tiles fill their cell, every other picture stands on pure black, which the
// client leaves transparent. Edges are kept hard (no blending toward the black), so no dark halo
// shows round a picture. Every sheet is drawn from a fixed seed: a build always writes the same
// files.
//
// Usage: make_sheets <output folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRandomGenerator>
#include <QString>
#include <cstdio>
#include <functional>

#include "client/view/sheet_layout.h"

namespace {

// Each channel is above 8, so PaintCell passes this near-black through unchanged and outlines
// don't turn transparent.
const QColor Outline(28, 22, 18);

using CellPainter = std::function<void(QPainter&, QRandomGenerator&)>;

// Paints one picture on a transparent cell, then makes every pixel either opaque or pure black.
// Pure black inside a picture would show through, so its darkest colours are lifted a little.
QImage PaintCell(const CellPainter& paint, unsigned seed) {
    // The cell carries alpha so that untouched pixels can be told apart from painted ones; the
    // sheet itself has no alpha. The painter gets no antialiasing hint, which keeps edges hard
    // from the start.
    QImage cell(TileSize, TileSize, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read. The generator is new for
        // each cell, so a change to one picture leaves the random details of the others alone.
        QPainter painter(&cell);
        QRandomGenerator random(seed);
        paint(painter, random);
    }
    QImage flat(TileSize, TileSize, QImage::Format_RGB32);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const QRgb pixel = cell.pixel(x, y);
            // Half opacity is the dividing line: alpha 127 becomes background, and 128 becomes a
            // solid pixel with its alpha dropped.
            if (qAlpha(pixel) < 128) {
                flat.setPixel(x, y, qRgb(0, 0, 0));
            } else {
                // Lifting each channel to at least 8 keeps painted black visible: (0, 0, 0)
                // becomes (8, 8, 8), and (4, 0, 30) becomes (8, 8, 30).
                flat.setPixel(
                    x, y,
                    qRgb(qMax(qRed(pixel), 8), qMax(qGreen(pixel), 8), qMax(qBlue(pixel), 8)));
            }
        }
    }
    return flat;
}

// One shift is added to all three channels, so the shade gets lighter or darker with little change
// of hue. A spread of 14 draws 0 to 28 and subtracts 14, giving -14 to 14. The clamp keeps bright
// and dark colours within QColor's range.
QColor Vary(const QColor& colour, QRandomGenerator& random, int spread) {
    const int shift = static_cast<int>(random.bounded(2 * spread + 1)) - spread;
    return QColor(qBound(0, colour.red() + shift, 255), qBound(0, colour.green() + shift, 255),
                  qBound(0, colour.blue() + shift, 255));
}

// A ground fill with scattered specks of lighter and darker shades.
void Speckle(QPainter& painter, QRandomGenerator& random, const QColor& base, int specks,
             int spread) {
    // The base fills the cell first, so a ground tile has no transparent gaps. Specks are one or
    // two pixels wide, and one that starts in the last column is clipped.
    painter.fillRect(0, 0, TileSize, TileSize, base);
    for (int i = 0; i < specks; ++i) {
        painter.fillRect(random.bounded(TileSize), random.bounded(TileSize), 1 + random.bounded(2),
                         1, Vary(base, random, spread));
    }
}

void GrassBlades(QPainter& painter, QRandomGenerator& random, const QColor& blade, int count) {
    for (int i = 0; i < count; ++i) {
        const int x = random.bounded(TileSize);
        // y is the blade's lowest pixel. Starting at 2 keeps the upper end, y - 2, inside the
        // cell.
        const int y = 2 + random.bounded(TileSize - 2);
        painter.fillRect(x, y - 2, 1, 3, blade);
    }
}

void Bricks(QPainter& painter, const QColor& stone, const QColor& mortar, int rowHeight,
            int brickWidth, QRandomGenerator& random) {
    // The mortar is the background, and each brick is drawn a pixel smaller on all four sides,
    // which leaves joints of two pixels between neighbours.
    painter.fillRect(0, 0, TileSize, TileSize, mortar);
    for (int row = 0; row * rowHeight < TileSize; ++row) {
        // Odd rows move left by half a brick. With a width of 16 they start at x = -8, so the
        // first brick is cut by the cell's edge and no gap opens there. Width and row height must
        // be positive, or the loops would not end.
        const int shift = (row % 2) * brickWidth / 2;
        for (int x = -shift; x < TileSize; x += brickWidth) {
            painter.fillRect(x + 1, row * rowHeight + 1, brickWidth - 2, rowHeight - 2,
                             Vary(stone, random, 12));
        }
    }
}

void Water(QPainter& painter, QRandomGenerator& random, const QColor& deep, int phase) {
    painter.fillRect(0, 0, TileSize, TileSize, deep);
    // lighter(150) raises the brightness by half, so the crests follow whichever water colour is
    // passed in.
    const QColor crest = deep.lighter(150);
    for (int row = 0; row < 4; ++row) {
        const int y = 4 + row * 8;
        // The factor 11 staggers the rows, the phase moves them 6 pixels to the right, and the
        // jitter adds 0 to 3. Row 1 in phase 1 thus starts between 17 and 20. The remainder brings
        // the start back into the cell, but a crest that crosses the right edge is clipped, not
        // wrapped.
        const int x = (row * 11 + phase * 6 + random.bounded(4)) % TileSize;
        painter.fillRect(x, y, 6, 1, crest);
        painter.fillRect((x + 16) % TileSize, y + 4, 4, 1, crest);
    }
}

void Planks(QPainter& painter, QRandomGenerator& random, const QColor& wood, bool across) {
    // The darker wood shows through as the seams: planks are 7 pixels thick at a spacing of 8.
    // Four of them span 32 pixels, so this pattern depends on the cell size.
    painter.fillRect(0, 0, TileSize, TileSize, wood.darker(150));
    for (int i = 0; i < 4; ++i) {
        const QColor plank = Vary(wood, random, 10);
        if (across) {
            painter.fillRect(0, i * 8, TileSize, 7, plank);
        } else {
            painter.fillRect(i * 8, 0, 7, TileSize, plank);
        }
    }
}

// A filled shape with the sheet's dark outline.
void Shape(QPainter& painter, const QPainterPath& path, const QColor& fill) {
    // The pen and brush stay set after the call. That doesn't disturb the fillRect calls that
    // follow, since those use the colour they are given and draw no outline.
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(fill);
    painter.drawPath(path);
}

QPainterPath Ellipse(double x, double y, double w, double h) {
    QPainterPath path;
    path.addEllipse(x, y, w, h);
    return path;
}

QPainterPath Box(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

QPainterPath Polygon(std::initializer_list<QPoint> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points))));
    // addPolygon leaves the outline open, so without this the edge from the last point back to the
    // first would have no dark line.
    path.closeSubpath();
    return path;
}

// Both sides of the area must be larger than 6, because the specks keep 3 pixels away from its
// edges and bounded needs a positive limit. For a width of 24, specks start 3 to 20 pixels from
// the left.
void Leaves(QPainter& painter, QRandomGenerator& random, QRectF area, const QColor& leaf) {
    Shape(painter, Ellipse(area.x(), area.y(), area.width(), area.height()), leaf);
    for (int i = 0; i < 10; ++i) {
        const double x = area.x() + 3 + random.bounded(static_cast<int>(area.width()) - 6);
        const double y = area.y() + 3 + random.bounded(static_cast<int>(area.height()) - 6);
        // Dark and light specks alternate, beginning with dark, so five of each are drawn.
        painter.fillRect(QRectF(x, y, 2, 2), i % 2 ? leaf.lighter(130) : leaf.darker(125));
    }
}

// Returns one painter per tile, indexed by the tile constants. An entry left unset is an empty
// std::function, and PaintCell would throw when calling it, so a tile added to the layout needs a
// painter here. Painters that don't cover the whole cell leave the rest transparent.
std::vector<CellPainter> TilePainters() {
    const QColor grass(74, 140, 58);
    std::vector<CellPainter> tiles(SheetTileCount);
    // The capture is by value because the painters run after this function has returned and its
    // local colours are gone.
    tiles[TileGrass] = [=](QPainter& p, QRandomGenerator& r) {
        Speckle(p, r, grass, 40, 14);
        GrassBlades(p, r, grass.darker(125), 10);
    };
    tiles[TileGrassFlowers] = [=](QPainter& p, QRandomGenerator& r) {
        Speckle(p, r, grass, 40, 14);
        GrassBlades(p, r, grass.darker(125), 6);
        for (int i = 0; i < 5; ++i) {
            // Values from 3 to 28 keep the two-pixel blossoms clear of the borders of a 32-pixel
            // cell, so none is cut off.
            const int x = 3 + r.bounded(26);
            const int y = 3 + r.bounded(26);
            p.fillRect(x, y, 2, 2, i % 2 ? QColor(240, 220, 90) : QColor(236, 236, 240));
        }
    };
    tiles[TileGrassDark] = [=](QPainter& p, QRandomGenerator& r) {
        Speckle(p, r, grass.darker(130), 50, 12);
        GrassBlades(p, r, grass.darker(170), 14);
    };
    tiles[TilePath] = [](QPainter& p, QRandomGenerator& r) {
        Speckle(p, r, QColor(164, 128, 82), 60, 16);
    };
    tiles[TileSand] = [](QPainter& p, QRandomGenerator& r) {
        Speckle(p, r, QColor(220, 198, 140), 50, 12);
    };
    tiles[TileStoneFloor] = [](QPainter& p, QRandomGenerator& r) {
        Bricks(p, QColor(150, 150, 156), QColor(96, 96, 104), 16, 16, r);
    };
    tiles[TileWoodFloor] = [](QPainter& p, QRandomGenerator& r) {
        Planks(p, r, QColor(150, 100, 58), true);
    };
    tiles[TileWater] = [](QPainter& p, QRandomGenerator& r) {
        Water(p, r, QColor(42, 96, 170), 0);
    };
    // The same colour as the plain water with phase 1, so the two tiles differ in where the crests
    // lie.
    tiles[TileWaterRipple] = [](QPainter& p, QRandomGenerator& r) {
        Water(p, r, QColor(42, 96, 170), 1);
    };
    tiles[TileStoneWall] = [](QPainter& p, QRandomGenerator& r) {
        Bricks(p, QColor(128, 124, 118), QColor(70, 66, 62), 8, 16, r);
    };
    // Bricks 12 pixels wide don't divide a 32-pixel row evenly, so the last one in a row is cut at
    // the cell's right edge.
    tiles[TileBrickWall] = [](QPainter& p, QRandomGenerator& r) {
        Bricks(p, QColor(160, 72, 52), QColor(96, 86, 80), 8, 12, r);
    };
    tiles[TileBridge] = [](QPainter& p, QRandomGenerator& r) {
        Planks(p, r, QColor(170, 120, 70), false);
        // The beams come after the planks, so they cover the plank ends along the upper and lower
        // edges.
        p.fillRect(0, 0, TileSize, 2, QColor(90, 60, 34));
        p.fillRect(0, TileSize - 2, TileSize, 2, QColor(90, 60, 34));
    };
    tiles[TileCobbles] = [](QPainter& p, QRandomGenerator& r) {
        p.fillRect(0, 0, TileSize, TileSize, QColor(92, 88, 82));
        for (int y = 0; y < TileSize; y += 8) {
            // Every other row is offset by 4, half the stone spacing, so the joints don't line up
            // from row to row.
            for (int x = (y / 8 % 2) * 4; x < TileSize; x += 8) {
                p.fillRect(x + 1, y + 1, 6, 6, Vary(QColor(150, 144, 134), r, 16));
            }
        }
    };
    tiles[TileDarkWater] = [](QPainter& p, QRandomGenerator& r) {
        Water(p, r, QColor(28, 64, 120), 0);
    };
    tiles[TileBush] = [](QPainter& p, QRandomGenerator& r) {
        Leaves(p, r, QRectF(4, 8, 24, 20), QColor(46, 110, 44));
    };
    tiles[TileRock] = [](QPainter& p, QRandomGenerator&) {
        Shape(p, Polygon({{5, 26}, {8, 12}, {16, 7}, {25, 11}, {28, 26}}), QColor(132, 128, 124));
        p.fillRect(12, 12, 5, 2, QColor(176, 172, 168));
    };
    tiles[TileDoor] = [](QPainter& p, QRandomGenerator& r) {
        Planks(p, r, QColor(120, 76, 40), false);
        p.fillRect(0, 0, TileSize, 3, QColor(70, 66, 62));
        p.fillRect(4, 10, 24, 2, QColor(70, 70, 76));
        p.fillRect(4, 22, 24, 2, QColor(70, 70, 76));
        p.fillRect(23, 15, 3, 3, QColor(220, 190, 80));
    };
    tiles[TileFlowers] = [](QPainter& p, QRandomGenerator& r) {
        for (int i = 0; i < 6; ++i) {
            const int x = 4 + r.bounded(22);
            const int y = 6 + r.bounded(20);
            // The stem goes first and starts a row inside the blossom, which then covers its top.
            // Even the lowest flower ends at y + 5 = 30, inside a 32-pixel cell.
            p.fillRect(x + 1, y + 2, 1, 4, QColor(40, 110, 40));
            p.fillRect(x, y, 3, 3,
                       i % 3 == 0   ? QColor(220, 60, 80)
                       : i % 3 == 1 ? QColor(240, 220, 90)
                                    : QColor(150, 110, 220));
        }
    };
    tiles[TileChest] = [](QPainter& p, QRandomGenerator&) {
        Shape(p, Box(5, 11, 22, 15), QColor(150, 96, 44));
        p.fillRect(6, 16, 21, 2, QColor(200, 170, 70));
        p.fillRect(15, 15, 3, 5, QColor(230, 200, 90));
    };
    tiles[TileSign] = [](QPainter& p, QRandomGenerator&) {
        p.fillRect(15, 16, 3, 14, QColor(110, 74, 40));
        Shape(p, Box(5, 6, 22, 12), QColor(176, 128, 72));
        p.fillRect(8, 10, 14, 1, QColor(90, 60, 30));
        p.fillRect(8, 13, 10, 1, QColor(90, 60, 30));
    };
    tiles[TileFence] = [](QPainter& p, QRandomGenerator&) {
        for (int x : {3, 14, 25}) {
            Shape(p, Box(x, 8, 4, 20), QColor(170, 126, 80));
        }
        // The rails run the full width of the cell and over the posts, so fences in neighbouring
        // cells join without a gap.
        p.fillRect(0, 12, TileSize, 3, QColor(150, 108, 66));
        p.fillRect(0, 21, TileSize, 3, QColor(150, 108, 66));
    };
    tiles[TileTreeTrunk] = [](QPainter& p, QRandomGenerator&) {
        Shape(p, Box(12, 0, 8, 28), QColor(110, 72, 40));
        Shape(p, Polygon({{8, 30}, {12, 24}, {20, 24}, {24, 30}}), QColor(96, 62, 34));
        p.fillRect(14, 6, 1, 14, QColor(80, 52, 28));
    };
    tiles[TileTreeTop] = [](QPainter& p, QRandomGenerator& r) {
        Leaves(p, r, QRectF(1, 1, 30, 30), QColor(40, 118, 48));
    };
    tiles[TileRoof] = [](QPainter& p, QRandomGenerator& r) {
        p.fillRect(0, 0, TileSize, TileSize, QColor(128, 50, 40));
        // Shingles are 7 by 5 in a grid of 8 by 6, and the dark red beneath shows as the lines
        // between them. The last row is clipped when the cell height is no multiple of 6.
        for (int y = 0; y < TileSize; y += 6) {
            for (int x = (y / 6 % 2) * 4; x < TileSize; x += 8) {
                p.fillRect(x, y, 7, 5, Vary(QColor(168, 70, 52), r, 14));
            }
        }
    };
    // Shared by both torch tiles. The flame spans from 12 - height to 14, so its foot stays in the
    // bowl and a larger height grows it upwards: 8 gives a top of 4, and 10 gives a top of 2.
    const auto torch = [](QPainter& p, const QColor& flame, int height) {
        p.fillRect(14, 14, 4, 16, QColor(110, 72, 40));
        p.fillRect(12, 12, 8, 3, QColor(90, 90, 96));
        Shape(p, Ellipse(11, 12 - height, 10, height + 2), flame);
        p.fillRect(15, 10 - height / 3, 2, 3, QColor(255, 240, 160));
    };
    tiles[TileTorch] = [=](QPainter& p, QRandomGenerator&) { torch(p, QColor(232, 120, 40), 8); };
    // The capture copies the torch helper as well, which is a local lambda and would otherwise be
    // gone when the painter runs.
    tiles[TileTorchFlare] = [=](QPainter& p, QRandomGenerator&) {
        torch(p, QColor(250, 170, 50), 10);
    };
    tiles[TileWell] = [](QPainter& p, QRandomGenerator&) {
        // Order matters here: the stone rim first, the water inside it, then the posts and the
        // roof across them.
        Shape(p, Ellipse(4, 10, 24, 18), QColor(140, 136, 130));
        Shape(p, Ellipse(8, 13, 16, 10), QColor(30, 60, 110));
        p.fillRect(5, 2, 2, 14, QColor(110, 72, 40));
        p.fillRect(25, 2, 2, 14, QColor(110, 72, 40));
        p.fillRect(4, 2, 24, 3, QColor(128, 50, 40));
    };
    tiles[TileLilyPad] = [](QPainter& p, QRandomGenerator&) {
        Shape(p, Ellipse(6, 10, 14, 10), QColor(60, 140, 60));
        Shape(p, Ellipse(18, 18, 9, 7), QColor(70, 150, 64));
        p.fillRect(11, 13, 3, 3, QColor(236, 180, 220));
    };
    return tiles;
}

// How a character of the sprite sheet looks.
struct Look {
    QColor skin;
    QColor hair;
    QColor body;
    QColor legs;
    QColor weapon;
    bool hood = false;
    bool staff = false;
};

// One frame of a character: direction 0 up, 1 down, 2 left, 3 right; frame 0 standing,
// 1 stepping, 2 striking.
void PaintCharacter(QPainter& p, const Look& look, int direction, int frame) {
    // The parts are painted from back to front: legs, body, arm and weapon, then the head, whose
    // lower edge overlaps the body. The random generator isn't used, so a look, a direction and a
    // frame fully determine the picture.
    const bool side = direction >= 2;
    const int facing = direction == 2 ? -1 : 1;
    // Legs: apart while stepping.
    const int stride = frame == 1 ? 3 : 0;
    if (side) {
        Shape(p, Box(13 - stride * facing, 22, 3, 8), look.legs);
        Shape(p, Box(16 + stride * facing, 22, 3, 8), look.legs.darker(120));
    } else {
        // Seen from the front or back, a step can't move the legs sideways, so it changes their
        // length: 3 / 2 is 1, which makes one leg 9 pixels long and the other 7, instead of 8
        // each.
        Shape(p, Box(11, 22 - stride / 2, 4, 8 + stride / 2), look.legs);
        Shape(p, Box(17, 22, 4, 8 - stride / 2), look.legs);
    }
    // Body.
    Shape(p, Box(side ? 11 : 9, 13, side ? 10 : 14, 11), look.body);
    // The belt repeats the body's left edge and width from the line above, so the two must be
    // changed together.
    p.fillRect(side ? 11 : 9, 20, side ? 10 : 14, 2, look.body.darker(140));
    // Arm with the weapon, held out in the striking frame.
    const QColor steel = look.weapon;
    // The striking frame uses the weapon's colour alone and doesn't look at the staff flag, so a
    // staff is swung like a blade.
    if (frame == 2) {
        switch (direction) {
            case 0:
                // The weapon is drawn before the hand, which then covers its grip. Striking
                // upwards puts the blade above the hand; striking downwards puts it below.
                p.fillRect(22, 5, 2, 11, steel);
                p.fillRect(21, 14, 4, 3, look.skin);
                break;
            case 1:
                p.fillRect(8, 20, 2, 11, steel);
                p.fillRect(7, 18, 4, 3, look.skin);
                break;
            default: {
                const int hand = direction == 2 ? 5 : 23;
                // The arm overlaps the body's edge so that no gap shows: facing left it covers 5
                // to 12 and the body starts at 11, while facing right it starts at 20, inside the
                // body.
                p.fillRect(direction == 2 ? hand : 20, 16, 8, 3, look.skin);
                p.fillRect(direction == 2 ? 0 : hand + 4, 16, 9, 2, steel);
                break;
            }
        }
    } else {
        // In side view the arm lies on the body, at 13 facing left and 17 facing right. From the
        // front or back it hangs beside the body, at 23.
        const int hand = side ? 15 + 2 * facing : 23;
        p.fillRect(hand, 15, 3, 7, look.body.darker(115));
        p.fillRect(hand, 21, 3, 2, look.skin);
        if (look.staff) {
            p.fillRect(hand + 1, 6, 2, 24, steel);
            p.fillRect(hand, 4, 4, 3, QColor(120, 200, 250));
        } else if (direction != 0) {
            p.fillRect(hand + 1, 22, 2, 8, steel);
        }
    }
    // Head: the face shows unless the character looks away.
    Shape(p, Ellipse(10, 3, 12, 11), look.skin);
    const QColor hair = look.hair;
    // A hood takes the hair colour, so a hooded look uses that field for its cloth or metal.
    if (look.hood) {
        Shape(p, Polygon({{9, 10}, {10, 3}, {16, 1}, {22, 3}, {23, 10}, {21, 5}, {11, 5}}), hair);
    } else {
        p.fillRect(10, 3, 12, 3, hair);
    }
    const QColor eye(24, 24, 40);
    switch (direction) {
        case 0:
            // Covers the face down to y = 11, which turns the head into the back of a head. It
            // also paints over a hood, in the same colour.
            p.fillRect(10, 3, 12, 9, hair);
            break;
        case 1:
            p.fillRect(13, 8, 2, 2, eye);
            p.fillRect(18, 8, 2, 2, eye);
            break;
        case 2:
            // The left and right views mirror each other across a 32-pixel cell: the eye at 12 and
            // 13 matches 18 and 19, and the hair at 17 to 21 matches 10 to 14.
            p.fillRect(12, 8, 2, 2, eye);
            p.fillRect(17, 3, 5, 8, hair);
            break;
        default:
            p.fillRect(18, 8, 2, 2, eye);
            p.fillRect(10, 3, 5, 8, hair);
            break;
    }
}

std::vector<Look> SpriteLooks() {
    // Rows are assigned by constant, so their order here is free. A sprite without an assignment
    // would keep invalid default colours.
    std::vector<Look> looks(SheetSpriteCount);
    const QColor skin(232, 190, 150);
    const QColor steel(200, 204, 214);
    looks[SpriteVillager] = {skin, QColor(120, 80, 40), QColor(90, 140, 90), QColor(110, 84, 56),
                             QColor(150, 110, 70)};
    looks[SpriteWarrior] = {skin, QColor(150, 90, 40), QColor(150, 44, 40), QColor(80, 80, 96),
                            steel};
    looks[SpriteMage] = {skin,
                         QColor(60, 60, 150),
                         QColor(64, 64, 170),
                         QColor(50, 50, 130),
                         QColor(150, 110, 70),
                         true,
                         true};
    looks[SpriteRanger] = {
        skin, QColor(70, 110, 50), QColor(60, 120, 60), QColor(110, 84, 56), QColor(150, 110, 70),
        true};
    // Skin and hair share one colour, so the hair blends into the head and it reads as a bare
    // skull.
    looks[SpriteSkeleton] = {QColor(226, 222, 206), QColor(226, 222, 206), QColor(190, 186, 172),
                             QColor(190, 186, 172), QColor(160, 150, 130)};
    looks[SpriteGoblin] = {QColor(110, 170, 70), QColor(70, 110, 40), QColor(120, 90, 60),
                           QColor(90, 70, 50), QColor(170, 170, 176)};
    looks[SpriteShopkeeper] = {skin, QColor(200, 200, 200), QColor(190, 150, 60),
                               QColor(120, 90, 50), QColor(190, 150, 60)};
    looks[SpriteGuard] = {
        skin, QColor(170, 170, 180), QColor(60, 80, 150), QColor(70, 70, 86), steel, true};
    return looks;
}

// Item pictures, indexed by SheetItem.
std::vector<CellPainter> ItemPainters() {
    // As with the tiles, an entry without a painter would throw once PaintCell calls it.
    std::vector<CellPainter> items(SheetItemCount);
    const QColor steel(200, 204, 214);
    const QColor wood(150, 104, 58);
    // A factory for the three potions, which differ just in their liquid. The returned painter
    // holds its own copy of the colour, because the argument is a temporary that is gone when the
    // painter runs.
    const auto potion = [](const QColor& liquid) {
        return [=](QPainter& p, QRandomGenerator&) {
            Shape(p, Ellipse(8, 12, 16, 16), liquid);
            Shape(p, Box(13, 6, 6, 7), QColor(190, 210, 220));
            p.fillRect(13, 4, 6, 3, QColor(140, 96, 50));
            p.fillRect(11, 16, 3, 3, liquid.lighter(160));
        };
    };
    items[PictureSword] = [=](QPainter& p, QRandomGenerator&) {
        Shape(p, Polygon({{7, 25}, {24, 6}, {27, 5}, {26, 8}, {9, 27}}), steel);
        p.fillRect(6, 20, 8, 3, QColor(190, 150, 60));
        p.fillRect(4, 25, 4, 4, wood);
    };
    items[PictureAxe] = [=](QPainter& p, QRandomGenerator&) {
        p.fillRect(15, 4, 3, 25, wood);
        Shape(p, Polygon({{17, 6}, {27, 3}, {28, 16}, {17, 13}}), steel);
    };
    items[PictureStaff] = [=](QPainter& p, QRandomGenerator&) {
        p.fillRect(15, 8, 3, 22, wood);
        Shape(p, Ellipse(11, 2, 10, 9), QColor(120, 200, 250));
    };
    items[PictureBow] = [=](QPainter& p, QRandomGenerator&) {
        QPainterPath bow;
        bow.moveTo(10, 3);
        // The control point isn't on the curve: halfway along, x is 10 / 4 + 30 / 2 + 10 / 4 = 20,
        // so the bow bulges to 20 and not to 30.
        bow.quadTo(30, 16, 10, 29);
        p.setPen(QPen(wood, 3));
        // Without NoBrush a filled path would close the curve with a straight line and colour the
        // space between bow and string.
        p.setBrush(Qt::NoBrush);
        p.drawPath(bow);
        p.fillRect(10, 4, 1, 25, QColor(230, 230, 220));
    };
    items[PictureLeatherArmor] = [](QPainter& p, QRandomGenerator&) {
        Shape(p,
              Polygon({{6, 8}, {12, 5}, {20, 5}, {26, 8}, {24, 15}, {22, 28}, {10, 28}, {8, 15}}),
              QColor(140, 92, 50));
        p.fillRect(10, 18, 12, 2, QColor(100, 64, 34));
    };
    items[PicturePlateArmor] = [=](QPainter& p, QRandomGenerator&) {
        Shape(p,
              Polygon({{6, 8}, {12, 5}, {20, 5}, {26, 8}, {24, 15}, {22, 28}, {10, 28}, {8, 15}}),
              steel);
        p.fillRect(15, 7, 2, 20, steel.darker(130));
    };
    items[PictureHelmet] = [=](QPainter& p, QRandomGenerator&) {
        QPainterPath dome;
        dome.moveTo(6, 22);
        // The arc starts at the left, at 180 degrees, and the negative sweep takes it clockwise
        // over the top to the right. A positive sweep would go round below and turn the dome
        // upside down. The ellipse is centred at y = 21, so its lower half goes unused.
        dome.arcTo(6, 6, 20, 30, 180, -180);
        dome.closeSubpath();
        Shape(p, dome, steel);
        p.fillRect(10, 16, 12, 3, QColor(40, 40, 52));
    };
    items[PictureShield] = [](QPainter& p, QRandomGenerator&) {
        Shape(p, Polygon({{6, 5}, {26, 5}, {26, 16}, {16, 28}, {6, 16}}), QColor(60, 80, 160));
        p.fillRect(15, 7, 2, 18, QColor(220, 190, 80));
        p.fillRect(8, 12, 16, 2, QColor(220, 190, 80));
    };
    items[PictureRedPotion] = potion(QColor(200, 40, 50));
    items[PictureBluePotion] = potion(QColor(50, 80, 210));
    items[PictureGreenPotion] = potion(QColor(60, 170, 70));
    items[PictureKey] = [](QPainter& p, QRandomGenerator&) {
        const QColor gold(222, 186, 70);
        Shape(p, Ellipse(4, 10, 11, 11), gold);
        p.fillRect(7, 13, 5, 5, QColor(0, 0, 0, 0));
        p.fillRect(14, 14, 14, 3, gold);
        p.fillRect(22, 17, 2, 5, gold);
        p.fillRect(26, 17, 2, 4, gold);
    };
    items[PictureGold] = [](QPainter& p, QRandomGenerator&) {
        // Later coins overlap earlier ones, so the list runs from the lower pair to the upper pair
        // to build a pile.
        for (const QPoint& at : {QPoint(5, 16), QPoint(14, 17), QPoint(9, 9), QPoint(18, 8)}) {
            Shape(p, Ellipse(at.x(), at.y(), 10, 8), QColor(232, 196, 70));
            p.fillRect(at.x() + 3, at.y() + 2, 3, 1, QColor(255, 240, 170));
        }
    };
    items[PictureScroll] = [](QPainter& p, QRandomGenerator&) {
        Shape(p, Box(7, 7, 18, 18), QColor(230, 214, 170));
        Shape(p, Box(5, 5, 22, 4), QColor(200, 180, 130));
        Shape(p, Box(5, 23, 22, 4), QColor(200, 180, 130));
        // Gives four lines of writing, at 12, 15, 18 and 21, between the two rolled ends.
        for (int y = 12; y < 22; y += 3) {
            p.fillRect(10, y, 12, 1, QColor(120, 80, 60));
        }
    };
    return items;
}

QImage PaintTiles() {
    const std::vector<CellPainter> painters = TilePainters();
    // Rounds up so that a partly filled last row still gets its space: 30 tiles in 8 columns would
    // need (30 + 7) / 8 = 4 rows. Cells without a tile stay black, and so transparent.
    const int rows = (SheetTileCount + TileSheetColumns - 1) / TileSheetColumns;
    QImage sheet(TileSheetColumns * TileSize, rows * TileSize, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int tile = 0; tile < SheetTileCount; ++tile) {
        // The seed depends on the tile's number, so inserting a tile in the middle of the list
        // also changes the random specks of those after it. The position comes from TileSource,
        // which has to agree with the sheet size above, since drawing outside the image is clipped
        // without an error.
        painter.drawImage(TileSource(tile).topLeft(), PaintCell(painters[tile], 9100 + tile));
    }
    return sheet;
}

QImage PaintSprites() {
    const std::vector<Look> looks = SpriteLooks();
    // The sheet has one cell of height per sprite. Its columns must hold four directions times the
    // frames per direction, or SpriteSource would point past the edge.
    QImage sheet(SpriteSheetColumns * TileSize, SheetSpriteCount * TileSize, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int sprite = 0; sprite < SheetSpriteCount; ++sprite) {
        for (int direction = 0; direction < 4; ++direction) {
            for (int frame = 0; frame < SpriteFramesPerDirection; ++frame) {
                // Capturing the loop variables by reference is enough here, because PaintCell runs
                // the painter before the loop moves on.
                const auto paint = [&](QPainter& p, QRandomGenerator&) {
                    PaintCharacter(p, looks[sprite], direction, frame);
                };
                painter.drawImage(SpriteSource(sprite, direction, frame).topLeft(),
                                  PaintCell(paint, 0));
            }
        }
    }
    return sheet;
}

QImage PaintItems() {
    const std::vector<CellPainter> painters = ItemPainters();
    // A single column, one cell per picture. The item painters ignore their generator, so the
    // seeds passed below have no effect on these pictures so far.
    QImage sheet(TileSize, SheetItemCount * TileSize, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int picture = 0; picture < SheetItemCount; ++picture) {
        painter.drawImage(ItemSource(picture).topLeft(),
                          PaintCell(painters[picture], 9300 + picture));
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    // Built before the argument check, since it removes the options that Qt itself understands
    // from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sheets <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_sheets: cannot create %s\n", argv[1]);
        return 1;
    }
    // The three sheets are fully painted in memory before the first is saved.
    const std::pair<const char*, QImage> sheets[] = {
        {"tiles.bmp", PaintTiles()},
        {"sprites.bmp", PaintSprites()},
        {"items.bmp", PaintItems()},
    };
    for (const auto& [name, sheet] : sheets) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // BMP stores the colours exactly. A lossy format would turn pure black into near-black and
        // show specks around the pictures. A failed save ends the run with 1 and leaves earlier
        // sheets in place.
        if (!sheet.save(path, "BMP")) {
            std::fprintf(stderr, "make_sheets: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
