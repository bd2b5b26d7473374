// The NPC editor: filled from the entry the server sent, with the figures that follow the stats
// and the drop item's name; Ok writes the window back and saves it, Cancel changes nothing.
#include "editor_fixture.h"

namespace {

// Feeds the editor an EDITNPC message and checks what its window shows, what it stores in Npcs and
// what it sends back. WhenShown has to come before Dispatch, because the window appears while the
// message is handled and the prepared steps then fill it and close it. SetUp marks record 9 as
// being edited and names item 1 first, since the window reads that name on opening.
struct NpcEditor : EditorTest {
    void SetUp() override {
        EditorTest::SetUp();
        Items[1].Name = "Gold";
        EditedRecordIndex = 9;
        NpcEditorOpen = true;
    }
};

TEST_F(NpcEditor, OpensFromTheEntryAndSavesWhatTheWindowHolds) {
    const std::string say(150, 'a');
    WhenShown("frmNpcEditor", [](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Npc Editor");
        EXPECT_EQ(TextOf(window, "txtName"), "Wolf");
        // The server sent 150 letters but the box holds 100, and the saved message below carries
        // the same 100.
        EXPECT_EQ(TextOf(window, "txtAttackSay"), std::string(100, 'a'));
        EXPECT_EQ(TextOf(window, "lblSprite"), " 12");
        EXPECT_EQ(TextOf(window, "txtSpawnSecs"), " 30");
        EXPECT_EQ(Find<QComboBox>(window, "cmbBehavior").currentText(), "Attack when attacked");
        EXPECT_EQ(TextOf(window, "lblRange"), " 5");
        EXPECT_EQ(TextOf(window, "txtChance"), " 4");
        EXPECT_EQ(TextOf(window, "lblNum"), " 1");
        EXPECT_EQ(TextOf(window, "lblItemName"), "Gold");
        EXPECT_EQ(TextOf(window, "lblValue"), " 50");
        EXPECT_EQ(TextOf(window, "lblSTR"), " 200");
        EXPECT_EQ(TextOf(window, "lblMAGI"), " 3");
        // The figures fit STR times DEF and twice that: 200 * 200 = 40000 and 80000. With DEF at
        // 10 they become 2000 and 4000.
        EXPECT_EQ(TextOf(window, "lblStartHP"), " 40000");
        EXPECT_EQ(TextOf(window, "lblExpGiven"), " 80000");
        Snap(window);
        Find<QScrollBar>(window, "scrlDEF").setValue(10);
        EXPECT_EQ(TextOf(window, "lblStartHP"), " 2000");
        EXPECT_EQ(TextOf(window, "lblExpGiven"), " 4000");
        Find<QScrollBar>(window, "scrlNum").setValue(0);  // no item: the name stays
        EXPECT_EQ(TextOf(window, "lblItemName"), "Gold");
        SetBox(window, "txtSpawnSecs", "2.5 s");
        Choose(window, "cmbBehavior", NpcBehaviorGuard);
        Press(window, "cmdOk");
    });
    Dispatch({"EDITNPC", "9", "Wolf", say, "12", "30", "1", "5", "4", "1", "50", "200", "200", "7",
              "3"});
    EXPECT_EQ(shown, 1);
    // Apart from the shortened speech, four fields differ from what arrived: the seconds went from
    // 30 to 2, read from "2.5 s", the behaviour from 1 to 4, the item from 1 to 0 and DEF from 200
    // to 10.
    EXPECT_EQ(SentSoFar(),
              W("SAVENPC|9|Wolf|" + std::string(100, 'a') + "|12|2|4|5|4|0|50|200|10|7|3|"));
    EXPECT_EQ(Npcs[9].SpawnSecs, 2);
    EXPECT_EQ(Npcs[9].DEF, 10);
    EXPECT_FALSE(NpcEditorOpen);
}

// A number box whose number does not fit its field leaves the field as the server sent it.
TEST_F(NpcEditor, ANumberTooWideForItsFieldKeepsTheStoredValue) {
    WhenShown("frmNpcEditor", [](QDialog& window) {
        // 40000 is above 32767, the top of a signed 16-bit number, and 3000000000 is above
        // 2147483647, the top of a 32-bit one. The saved message therefore still carries 8 and 60.
        SetBox(window, "txtChance", "40000");
        SetBox(window, "txtSpawnSecs", "3000000000");
        Press(window, "cmdOk");
    });
    Dispatch({"EDITNPC", "9", "Bat", "", "2", "60", "0", "1", "8", "0", "0", "1", "1", "1", "1"});
    EXPECT_EQ(SentSoFar(), W("SAVENPC|9|Bat||2|60|0|1|8|0|0|1|1|1|1|"));
}

TEST_F(NpcEditor, CancelChangesAndSendsNothing) {
    WhenShown("frmNpcEditor", [](QDialog& window) {
        SetBox(window, "txtName", "Changed");
        Find<QScrollBar>(window, "scrlSTR").setValue(9);
        Press(window, "cmdCancel");
    });
    Dispatch(
        {"EDITNPC", "9", "Bat", "Eek", "2", "60", "0", "1", "8", "0", "0", "1", "1", "1", "1"});
    EXPECT_EQ(shown, 1);
    // The entry is stored as it arrives, before the window opens, so after Cancel the record holds
    // the server's values and not blanks.
    EXPECT_EQ(Npcs[9].Name.Trimmed(), "Bat");
    EXPECT_EQ(Npcs[9].STR, 1);
    EXPECT_FALSE(NpcEditorOpen);
    EXPECT_EQ(SentSoFar(), "");
}

}  // namespace
