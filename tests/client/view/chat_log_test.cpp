// The chat log on screen: a line in each colour from the server, measured in a screenshot of the
// log against its background, and the log's colours against the palette they come from.
#include "client/view/chat_log.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <string>

#include "client/support/dialog_fixture.h"
#include "client/view/game_window.h"
#include "client/view/screen_ink.h"
#include "common/game_constants.h"

namespace {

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
