// Names, cell letters and the map title on the view.
#include "client/view/text_drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <string>

#include "client/view/chat_log.h"
#include "client/view/sheet_layout.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "common/game_constants.h"

// Writes all text on the view with one shared font, which CreateGameFont must set before anything
// is drawn, or Qt's default font is used. Names and the title are centred by arithmetic on a fixed
// 8 pixels a character, not by measuring, so the font's width and that constant must change
// together. Each routine works out a position and a colour and hands them to DrawShadowedText.
QFont GameFont;

namespace {

constexpr int CharacterWidth = 8;
constexpr int EditorLetterInset = 8;
constexpr int NameTagRise = 20;

struct CellLetter {
    const char* Letter;
    int Color;
};

// The letter of each cell type from 1 (blocked) to 6 (key open).
constexpr CellLetter CellLetters[] = {
    {"B", ColorLightRed},    {"W", ColorLightBlue},   {"I", ColorBrightWhite},
    {"N", ColorBrightWhite}, {"K", ColorBrightWhite}, {"O", ColorBrightWhite},
};

}  // namespace

void CreateGameFont(std::string_view face, int height) {
    QFont font(WidgetText(face));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QString sample(20, QLatin1Char('M'));
    // The names are centred at 8 pixels a character; take the largest size that keeps to it.
    for (int size = height; size > 6; --size) {
        // Sizes are tried from the height down to 7, and the first whose 20 sample letters fit in
        // 160 pixels wins. If none fits, the font stays at 7.
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(sample) <= CharacterWidth * sample.size() &&
            metrics.height() <= height) {
            break;
        }
    }
    GameFont = font;
}

void DrawShadowedText(QPainter& view, int x, int y, std::string_view text, const QColor& colour) {
    view.setFont(GameFont);
    const QString shown = WidgetText(text);
    // drawText places text by its baseline, so the ascent is added to let callers give the top
    // edge.
    const int baseline = QFontMetrics(GameFont).ascent();
    // The shadows go first so that the coloured text lies on top of them.
    view.setPen(Qt::black);
    view.drawText(x + 2, y + 2 + baseline, shown);
    view.drawText(x + 1, y + 1 + baseline, shown);
    view.setPen(colour);
    view.drawText(x, y + baseline, shown);
}

QColor NameTagColor(int pk, int access) {
    // The player killer mark overrides the access level, so even an admin's name turns light red.
    if (pk != 0) {
        return TextColorRgb(ColorLightRed);
    }
    switch (access) {
        case AccessPlayer:
            return TextColorRgb(ColorYellow);
        case AccessModerator:
            return TextColorRgb(ColorGray);
        case AccessGameMaster:
            return TextColorRgb(ColorCyan);
        case AccessContentEditor:
            return TextColorRgb(ColorBlue);
        case AccessHeadAdmin:
            return TextColorRgb(ColorLightMagenta);
        default:
            return TextColorRgb(ColorBlack);
    }
}

void DrawPlayerNameTag(QPainter& view, int index) {
    const KnownPlayer& player = KnownPlayers[index];
    const std::string name = ReadPlayerName(index);
    // Half the name's width is taken from the cell's middle: at X = 5 without an offset, a
    // 6-letter name starts at 160 + 16 - 24 = 152. Adding the offsets makes the tag slide with its
    // sprite.
    const int x = TileSize * player.X + player.OffsetX + TileSize / 2 -
                  CharacterWidth / 2 * static_cast<int>(name.size());
    const int y = TileSize * player.Y + player.OffsetY - NameTagRise;
    DrawShadowedText(view, x, y, name, NameTagColor(player.PK, player.Access));
}

void DrawEditorCellLetters(QPainter& view) {
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            const int type = CurrentMap.Tile[x][y].Type;
            // This check keeps the index into CellLetters in range; a new type needs both a wider
            // check and a letter in the matching place.
            if (type < TileBlocked || type > TileKeyOpen) {
                continue;
            }
            const CellLetter& letter = CellLetters[type - TileBlocked];
            DrawShadowedText(view, TileSize * x + EditorLetterInset,
                             TileSize * y + EditorLetterInset, letter.Letter,
                             TextColorRgb(letter.Color));
        }
    }
}

int MapTitleX(int length) {
    // The halving is in whole characters: 7 letters start at 256 - 24 = 232, so an odd length sits
    // 4 pixels right of centre.
    return ViewWidth / 2 - CharacterWidth * (length / 2);
}

void DrawMapTitle(QPainter& view) {
    // Trimmed before it is measured, so that padding cannot shift the title.
    const std::string title = CurrentMap.Name.Trimmed();
    const int colour = CurrentMap.Moral != MapMoralNone ? ColorBrightWhite : ColorLightRed;
    DrawShadowedText(view, MapTitleX(static_cast<int>(title.size())), 1, title,
                     TextColorRgb(colour));
}
