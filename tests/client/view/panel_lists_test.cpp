// The bag and magic lists on screen: each line measured in a screenshot of its list, its text
// against the line's background and its place against the list's viewport.
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "client/support/screen_fixture.h"
#include "client/view/game_window.h"
#include "client/view/inventory_list.h"
#include "client/view/screen_ink.h"
#include "common/game_constants.h"

namespace {

struct PanelLists : ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        LocalPlayerIndex = 3;
        for (ItemEntry& item : Items) {
            item = ItemEntry{};
        }
        for (SpellEntry& spell : Spells) {
            spell = SpellEntry{};
        }
    }
};

// A bag with the longest lines the starter world gives and a worst case of the record's: a
// name of the whole 20 characters, worn in slot 50, and the most gold a slot holds.
void FillLongestBag() {
    const std::pair<int, const char*> items[] = {
        {1, "Gold"}, {2, "Scroll of Firebolt"}, {3, "Leather Armour"}, {4, "Staff of the Far Sea"}};
    for (const auto& [num, name] : items) {
        Items[num].Name = name;
        Items[num].Type = ItemTypeWeapon;
    }
    Items[1].Type = ItemTypeCurrency;
    KnownPlayer& player = KnownPlayers[3];
    player.Inv[3] = InventorySlot{1, 2147483647, 0};
    player.Inv[12] = InventorySlot{3, 0, 0};
    player.Inv[48] = InventorySlot{2, 0, 0};
    player.Inv[50] = InventorySlot{4, 0, 0};
    player.ArmorSlot = 12;
    player.WeaponSlot = 50;
    FillInventoryList();
    frmVelmar().picInv->show();
}

void FillLongestSpells() {
    Spells[1].Name = "Firebolt";
    Spells[2].Name = "Storm of the Far Sea";
    // "spells" with the first spell in slot 1, the second in slot 20 and the others free.
    std::string message = std::string("spells") + FieldSeparator;
    for (int s = 1; s <= SpellSlotCount; ++s) {
        message += s == 1 ? "1" : s == SpellSlotCount ? "2" : "0";
        message += FieldSeparator;
    }
    DispatchServerMessage(message);
}

// The pixels that the line's text inks when drawn whole, in the list's font, wrapped at spaces to
// the width the list gives a line's text but never cut.
int WholeTextPixels(const QListWidget& list, const QString& text, int lineWidth) {
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QSize canvas(4 * lineWidth, 10 * list.fontMetrics().height());
    QImage whole(canvas, QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    painter.setFont(list.font());
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, lineWidth - 2 * margin, canvas.height()),
                     Qt::TextWordWrap | Qt::TextDontClip, text);
    painter.end();
    return MeasureBand(whole, whole.rect(), qRgb(0, 0, 0)).pixels;
}

struct ListCase {
    const char* name;
    QListWidget* GameWindow::*list;
    std::function<void()> fill;
};

TEST_F(PanelLists, EveryLineReadsWholeAtThreeToOne) {
    const ListCase cases[] = {
        {"lstInv", &GameWindow::lstInv, FillLongestBag},
        {"lstSpells", &GameWindow::lstSpells, FillLongestSpells},
    };
    GameWindow& window = frmVelmar();
    window.show();
    const QDir folder(QString::fromStdString((BuildFolder() / "screenshots").string()));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Each pair of text and background colours once, at the first line drawn in it.
    std::printf("list       row  text pixel  background  contrast  line\n");
    for (const ListCase& c : cases) {
        c.fill();
        QListWidget& list = *(window.*c.list);
        QApplication::processEvents();
        ASSERT_TRUE(list.isVisible()) << c.name;
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << c.name;
        const QRect viewport = list.viewport()->rect();
        std::set<std::pair<QRgb, QRgb>> printed;
        for (int row = 0; row < list.count(); ++row) {
            QListWidgetItem* item = list.item(row);
            list.scrollToItem(item);
            QApplication::processEvents();
            const QRect place = list.visualItemRect(item);
            EXPECT_TRUE(viewport.contains(place)) << c.name << " row " << row;
            const QImage shot = list.viewport()->grab().toImage();
            const QRgb background = MostCommonColour(shot.copy(place));
            const LineInk ink = MeasureBand(shot, place, background);
            if (printed.insert({ink.strongest, background}).second) {
                std::printf("%-9s  %3d  %s     %s     %5.2f   %s\n", c.name, row,
                            Hex(ink.strongest).c_str(), Hex(background).c_str(), ink.contrast,
                            item->text().toStdString().c_str());
            }
            EXPECT_GE(ink.contrast, 3.0) << c.name << " row " << row;
            // A line cut by the list's edge or elided inks fewer pixels than the whole text.
            const int whole = WholeTextPixels(list, item->text(), place.width());
            EXPECT_GE(ink.pixels, whole - whole / 100) << c.name << " row " << row;
        }
        list.scrollToTop();
        EXPECT_TRUE(list.grab().save(folder.filePath(QString::fromLatin1(c.name) + ".png")));
    }
    EXPECT_TRUE(window.grab().save(folder.filePath(QStringLiteral("panel_lists_window.png"))));
}

}  // namespace
