// The item editor: filled from the entry the server sent, Ok writes the window back into the
// entry and saves it, Cancel changes and sends nothing; the frames follow the type.
#include <QGroupBox>
#include <QPainter>

#include "editor_fixture.h"

namespace {

// Drives the item editor through entry 4: each test arms an action for the modal window, then
// dispatches an EDITITEM message that opens it. The message fields after the name are picture,
// type and three data values, and the SAVEITEM reply has the same layout, so sent and saved values
// can be compared field by field. SetUp names spell 3 for the scroll test and marks the edit as
// under way.
struct ItemEditor : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        Spells[3].Name = "Fireball";
        EditedRecordIndex = 4;
        ItemEditorOpen = true;
    }
};

// Qt reports a frame as visible only while its window is showing, so this is of use only inside a
// WhenShown action.
bool Visible(QDialog& window, const char* frame) {
    return Find<QGroupBox>(window, frame).isVisible();
}

TEST_F(ItemEditor, OpensWithTheEquipmentDataAndSavesThePotionDataItWasSwitchedTo) {
    WhenShown("frmItemEditor", [](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Item Editor");
        EXPECT_EQ(TextOf(window, "txtName"), "Sword");
        EXPECT_EQ(TextOf(window, "lblPic"), " 7");
        EXPECT_EQ(Find<QComboBox>(window, "cmbType").currentText(), "Armor");
        EXPECT_TRUE(Visible(window, "fraEquipment"));
        EXPECT_FALSE(Visible(window, "fraVitals"));
        EXPECT_FALSE(Visible(window, "fraSpell"));
        EXPECT_EQ(TextOf(window, "lblDurability"), " 30");
        EXPECT_EQ(TextOf(window, "lblStrength"), " 12");
        Snap(window);
        SetBox(window, "txtName", "Elixir");
        // Choose also emits activated, as a user's pick would, so the frames have switched by the
        // next check.
        Choose(window, "cmbType", ItemTypePotionAddHP);
        EXPECT_FALSE(Visible(window, "fraEquipment"));
        EXPECT_TRUE(Visible(window, "fraVitals"));
        Find<QScrollBar>(window, "scrlVitalMod").setValue(40);
        EXPECT_EQ(TextOf(window, "lblVitalMod"), " 40");
        Press(window, "cmdOk");
    });
    Dispatch({"EDITITEM", "4", "Sword", "7", "2", "30", "12", "5"});
    EXPECT_EQ(shown, 1);
    // Type 2 has become 5 and the first value is the new 40. The armor's 12 and 5 are saved as
    // zeros, so old equipment data does not leak into the potion.
    EXPECT_EQ(SentSoFar(), W("SAVEITEM|4|Elixir|7|5|40|0|0|"));
    EXPECT_EQ(Items[4], (ItemEntry{NameText("Elixir"), 7, ItemTypePotionAddHP, 40, 0, 0}));
    EXPECT_FALSE(ItemEditorOpen);
}

TEST_F(ItemEditor, AKeyShowsNoFrameAndKeepsItsData) {
    WhenShown("frmItemEditor", [](QDialog& window) {
        EXPECT_FALSE(Visible(window, "fraEquipment"));
        EXPECT_FALSE(Visible(window, "fraVitals"));
        EXPECT_FALSE(Visible(window, "fraSpell"));
        Press(window, "cmdOk");
    });
    Dispatch({"EDITITEM", "4", "Key", "2", "11", "9", "8", "7"});
    // Type 11 has no frame to edit its data, so 9, 8 and 7 must come back exactly as sent.
    EXPECT_EQ(SentSoFar(), W("SAVEITEM|4|Key|2|11|9|8|7|"));
}

TEST_F(ItemEditor, ASpellScrollNamesItsSpellAndKeepsTheNameAtZero) {
    WhenShown("frmItemEditor", [](QDialog& window) {
        EXPECT_TRUE(Visible(window, "fraSpell"));
        EXPECT_EQ(TextOf(window, "lblSpell"), " 3");
        EXPECT_EQ(TextOf(window, "lblSpellName"), "Fireball");
        // Moving to 0 picks no spell, and the label is expected to keep the last name shown.
        Find<QScrollBar>(window, "scrlSpell").setValue(0);
        EXPECT_EQ(TextOf(window, "lblSpellName"), "Fireball");
        Press(window, "cmdOk");
    });
    Dispatch({"EDITITEM", "4", "Scroll", "1", "13", "3", "6", "6"});
    // The first value is the scroll bar's 0; the two sixes that came with the entry are saved as
    // zeros.
    EXPECT_EQ(SentSoFar(), W("SAVEITEM|4|Scroll|1|13|0|0|0|"));
}

TEST_F(ItemEditor, CancelChangesAndSendsNothing) {
    WhenShown("frmItemEditor", [](QDialog& window) {
        SetBox(window, "txtName", "Changed");
        Find<QScrollBar>(window, "scrlPic").setValue(99);
        Press(window, "cmdCancel");
    });
    Dispatch({"EDITITEM", "4", "Sword", "7", "2", "30", "12", "5"});
    EXPECT_EQ(shown, 1);
    // The dispatch itself fills the entry that SetUp left blank, so an unchanged entry means the
    // values sent, not an empty record.
    EXPECT_EQ(Items[4], (ItemEntry{NameText("Sword"), 7, ItemTypeArmor, 30, 12, 5}));
    EXPECT_FALSE(ItemEditorOpen);
    EXPECT_EQ(SentSoFar(), "");
}

TEST_F(ItemEditor, ThePreviewShowsThePicturesRowOfTheItemsSheet) {
    QImage sheet(32, 32 * 8, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    // Row 5 of the eight, y 160 to 191, is the only red one, so picture 5 shows red and its
    // neighbour 4 shows black.
    QPainter(&sheet).fillRect(0, 32 * 5, 32, 32, Qt::red);
    ItemSheet = sheet;
    WhenShown("frmItemEditor", [](QDialog& window) {
        auto& picture = Find<QLabel>(window, "picPic");
        const auto shows = [&](Qt::GlobalColor colour) {
            // Polls for up to a second, so the preview need not be redrawn at once after the
            // scroll bar moves.
            return QTest::qWaitFor(
                [&] {
                    const QImage seen = picture.pixmap().toImage();
                    // The size check matters for black: a missing picture must not pass as a black
                    // one.
                    return seen.size() == QSize(32, 32) &&
                           seen.pixel(16, 16) == QColor(colour).rgb();
                },
                1000);
        };
        EXPECT_TRUE(shows(Qt::red));
        Find<QScrollBar>(window, "scrlPic").setValue(4);
        EXPECT_TRUE(shows(Qt::black));
        Press(window, "cmdCancel");
    });
    Dispatch({"EDITITEM", "4", "Gem", "5", "12", "0", "0", "0"});
    // Later tests share this sheet, so the painted one is dropped.
    ItemSheet = QImage();
}

}  // namespace
