// The spell editor: filled from the entry the server sent, the frames follow the type, Ok writes
// the window back and saves it, Cancel changes nothing.
#include <QGroupBox>

#include "editor_fixture.h"

namespace {

// Opens the spell editor on spell 6 through a dispatched "EDITSPELL" and works its controls from a
// WhenShown callback registered beforehand. The tests then compare the request sent, or the stored
// spell, with the fields that came in. SetUp supplies the item and class names that the window
// turns into captions and choices.
struct SpellEditor : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        Items[4].Name = "Apple";
        Classes.Resize(1);
        Classes[0].Name = "Warrior";
        Classes[1].Name = "Mage";
        MaxClasses = 1;
        EditedRecordIndex = 6;
        SpellEditorOpen = true;
    }
};

TEST_F(SpellEditor, AGiveItemSpellSwitchedToAddMpKeepsItsAmount) {
    WhenShown("frmSpellEditor", [](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Spell Editor");
        EXPECT_EQ(TextOf(window, "txtName"), "Feast");
        auto& classes = Find<QComboBox>(window, "cmbClassReq");
        ASSERT_EQ(classes.count(), 3);
        EXPECT_EQ(classes.itemText(0), "All Classes");
        // The class requirement is a list index with "All Classes" at 0, so the 2 that was sent
        // selects Classes[1].
        EXPECT_EQ(classes.currentText(), "Mage");
        EXPECT_EQ(TextOf(window, "lblLevelReq"), " 10");
        auto& giveItem = Find<QGroupBox>(window, "fraGiveItem");
        EXPECT_TRUE(giveItem.isVisible());
        EXPECT_FALSE(Find<QGroupBox>(window, "fraVitals").isVisible());
        EXPECT_EQ(giveItem.title(), "Give Item Apple");
        EXPECT_EQ(TextOf(window, "lblItemNum"), " 4");
        EXPECT_EQ(TextOf(window, "lblItemValue"), " 300");
        Snap(window);
        Choose(window, "cmbType", SpellTypeAddMP);
        EXPECT_FALSE(giveItem.isVisible());
        EXPECT_TRUE(Find<QGroupBox>(window, "fraVitals").isVisible());
        Find<QScrollBar>(window, "scrlVitalMod").setValue(25);
        EXPECT_EQ(TextOf(window, "lblVitalMod"), " 25");
        Press(window, "cmdOk");
    });
    Dispatch({"EDITSPELL", "6", "Feast", "2", "10", "6", "4", "300", "9"});
    EXPECT_EQ(shown, 1);
    // The type goes from 6 to 1 and the first data field from 4 to 25. The 300 belongs to the
    // hidden frame and is kept, while the third field, sent as 9, is saved as 0.
    EXPECT_EQ(SentSoFar(), W("SAVESPELL|6|Feast|2|10|1|25|300|0|"));
    EXPECT_FALSE(SpellEditorOpen);
}

// A spell the server keeps no level for (0) opens at the bar's lowest level, 1.
TEST_F(SpellEditor, AVitalsSpellWithoutLevelOpensAtLevelOne) {
    WhenShown("frmSpellEditor", [](QDialog& window) {
        EXPECT_TRUE(Find<QGroupBox>(window, "fraVitals").isVisible());
        EXPECT_EQ(TextOf(window, "lblVitalMod"), " 15");
        EXPECT_EQ(TextOf(window, "lblLevelReq"), " 1");
        Press(window, "cmdOk");
    });
    Dispatch({"EDITSPELL", "6", "Heal", "0", "0", "0", "15", "7", "7"});
    // Only the level (0 to 1) and the third data field (7 to 0) differ from what came in.
    EXPECT_EQ(SentSoFar(), W("SAVESPELL|6|Heal|0|1|0|15|7|0|"));
}

TEST_F(SpellEditor, CancelChangesAndSendsNothing) {
    WhenShown("frmSpellEditor", [](QDialog& window) {
        SetBox(window, "txtName", "Changed");
        Choose(window, "cmbType", SpellTypeGiveItem);
        Press(window, "cmdCancel");
    });
    Dispatch({"EDITSPELL", "6", "Heal", "0", "3", "0", "15", "7", "7"});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Spells[6].Name.Trimmed(), "Heal");
    // The type arrived as 0, so the choice made in the window never reached the stored spell.
    EXPECT_EQ(Spells[6].Type, SpellTypeAddHP);
    EXPECT_FALSE(SpellEditorOpen);
    EXPECT_EQ(SentSoFar(), "");
}

}  // namespace
