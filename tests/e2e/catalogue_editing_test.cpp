// The item editor's round trip against the real server: a content editor opens the editor, saves
// an item, every player in the world hears of it and the item file holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ini_file.h"
#include "e2e/account_world.h"

namespace {

// Ed stands on map 1 and Wat on map 2, so an update that went to the editor's own map alone would
// fail the test.
class CatalogueEditingOverTheWire : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.AddMap({1, 0, 0, 0, 0, 0, {}});
        world_.AddMap({2, 0, 0, 0, 0, 0, {}});
        world_.AddAccount("EdAcct", "pw1", {{"Ed", 0, 1, 4, 4, 0, AccessContentEditor}});
        world_.AddAccount("WatAcct", "pw1", {{"Wat", 0, 2, 6, 6}});
        world_.Start();
    }
    void TearDown() override { world_.Stop(); }

    std::string ItemKey(const std::string& key) {
        return ReadIniValue(world_.Process().Folder() / "data/items.ini", "ITEM7", key);
    }

    static constexpr int AccessContentEditor = 3;
    SeededServer world_;
};

TEST_F(CatalogueEditingOverTheWire, ASavedItemReachesEveryPlayerAndTheItemFile) {
    GameClient ed = InTheWorld("EdAcct", "pw1");
    GameClient wat = InTheWorld("WatAcct", "pw1");
    ed.Drain();
    wat.Drain();

    ed.Send("REQUESTEDITITEM");
    EXPECT_EQ(ed.Next(), (Pieces{"ITEMEDITOR"}));
    ed.Send("EDITITEM", {"7"});
    // Item 7 has not been given values by this test yet, so the editor is sent an empty name and
    // five zeros.
    EXPECT_EQ(ed.Next(), (Pieces{"EDITITEM", "7", "", "0", "0", "0", "0", "0"}));

    // After the number and name come Pic, Type and Data1 to Data3. The negative Data3 shows that
    // the sign survives both the wire and the file.
    ed.Send("SAVEITEM", {"7", "Long Sword", "12", "1", "500", "6", "-3"});
    const Pieces update{"UPDATEITEM", "7", "Long Sword", "12", "1", "500", "6", "-3"};
    EXPECT_EQ(wat.Next(), update);
    EXPECT_EQ(ed.Next(), update);
    // ItemKey reads the file once and does not wait, so these checks need the item to be stored by
    // the time its update has arrived.
    EXPECT_EQ(ItemKey("Name"), "Long Sword");
    EXPECT_EQ(ItemKey("Pic"), "12");
    EXPECT_EQ(ItemKey("Type"), "1");
    EXPECT_EQ(ItemKey("Data1"), "500");
    EXPECT_EQ(ItemKey("Data3"), "-3");

    // Asking again shows that the editor is served the saved values. Since Ed's answer has been
    // read before Wat is checked, Wat's silence also covers this request: opening an item is not
    // broadcast.
    ed.Send("EDITITEM", {"7"});
    EXPECT_EQ(ed.Next(), (Pieces{"EDITITEM", "7", "Long Sword", "12", "1", "500", "6", "-3"}));
    EXPECT_TRUE(wat.StaysQuiet());
}

}  // namespace
