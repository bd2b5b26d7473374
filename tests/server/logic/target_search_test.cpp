// Target search: the player, item or NPC on the clicked cell, the level hint and the target kept.
#include "server/logic/target_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "server/logic/dispatcher.h"
#include "server/support/npc_world.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every test starts with Ann in slot 1, level 10, standing at 2,2 on map 5. A search goes through
// the dispatcher as a client's would, then the test reads the replies for slot 1 and the target
// fields kept in Accounts[1].
class TargetSearch : public NpcWorldTest {
  protected:
    TargetSearch() {
        Stand(1, "Ann", 5, 2, 2);
        CurrentChar(1).Level = 10;
        Catalogue(1, "Bat", 2, 2);
        Items[4].Name = "Apple";
    }

    void Search(int slot, const std::string& x, const std::string& y) {
        DispatchRequest(slot, Request("search", {x, y}));
    }
    void Search(int slot, int x, int y) { Search(slot, std::to_string(x), std::to_string(y)); }

    // The kind is checked along with the slot because the number alone is ambiguous: 4 can be a
    // player's slot or an NPC's slot on the map.
    void ExpectTarget(int kind, int targetSlot) {
        EXPECT_EQ(Accounts[1].TargetKind, kind);
        EXPECT_EQ(Accounts[1].TargetSlot, targetSlot);
    }
};

TEST_F(TargetSearch, APlayerBecomesTheTargetWithAHintHowTheLevelsCompare) {
    struct Case {
        int level;
        const char* hint;
        int color;
    };
    // Ann is level 10, so the rows sit on the edges of each band: five levels above or below gives
    // the strongest hints, one to four the milder ones.
    const Case cases[] = {
        {15, "You wouldn't stand a chance.", 12},
        {14, "This one seems to have an advantage over you.", 14},
        {11, "This one seems to have an advantage over you.", 14},
        {10, "This would be an even fight.", 15},
        {9, "You would have an advantage over that player.", 14},
        {6, "You would have an advantage over that player.", 14},
        {5, "You could slaughter that player.", 9},
    };
    Stand(3, "Bob", 5, 7, 4);
    for (const Case& c : cases) {
        CurrentChar(3).Level = static_cast<Byte>(c.level);
        // Cleared on each pass, or the 3 left by the case before would satisfy the check.
        Accounts[1].TargetSlot = 0;
        Search(1, 7, 4);
        EXPECT_THAT(transport_.Take(1),
                    ElementsAre(Text(c.hint, c.color), Text("Your target is now Bob.", 14)))
            << c.level;
        ExpectTarget(TargetKindPlayer, 3);
    }
}

TEST_F(TargetSearch, ClickingOnesOwnCellTargetsOneself) {
    Accounts[1].TargetKind = TargetKindNpc;
    Search(1, 2, 2);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("This would be an even fight.", 15),
                                                Text("Your target is now Ann.", 14)));
    ExpectTarget(TargetKindPlayer, 1);
}

TEST_F(TargetSearch, APlayerOnTheCellComesBeforeAnItemAndAnNpc) {
    Stand(4, "Cid", 5, 6, 6);
    // Item, NPC and player use slots 3, 2 and 4, so a target slot of 4 can only mean the player.
    MapItems[5][3] = MapItem{4, 1, 0, 6, 6};
    LiveNpc(5, 2, 1, 6, 6);
    Search(1, 6, 6);
    ExpectTarget(TargetKindPlayer, 4);
}

TEST_F(TargetSearch, AnItemIsNamedAndHidesAnNpcOnTheSameCell) {
    // An item is named but never becomes the target, so the player target set here has to survive
    // the click.
    Accounts[1].TargetKind = TargetKindPlayer;
    Accounts[1].TargetSlot = 1;
    MapItems[5][7] = MapItem{4, 1, 0, 9, 3};
    LiveNpc(5, 2, 1, 9, 3);
    Search(1, 9, 3);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("You see a Apple.", 14)));
    ExpectTarget(TargetKindPlayer, 1);
}

TEST_F(TargetSearch, ALiveNpcBecomesTheTarget) {
    LiveNpc(5, 1, 1, 3, 3);  // passed over: another cell
    LiveNpc(5, 4, 1, 9, 3);
    Search(1, 9, 3);
    EXPECT_THAT(transport_.Take(1), ElementsAre(Text("Your target is now a Bat.", 14)));
    // The target is the NPC's slot on the map, 4, not its catalogue number, 1.
    ExpectTarget(TargetKindNpc, 4);
}

TEST_F(TargetSearch, NothingFoundOrACellOffTheViewChangesNothing) {
    Accounts[1].TargetKind = TargetKindNpc;
    Accounts[1].TargetSlot = 2;
    Stand(5, "Dee", 6, 4, 4);  // another map, same cell
    MapItems[6][1] = MapItem{4, 1, 0, 5, 5};
    LiveNpc(5, 3, 1, 0, 0);
    // Only the number is cleared. The position 0,0 stays in the record, so the search has to look
    // at Num as well as the cell.
    MapNpcs[5][3].Num = 0;  // died on the cell
    // Off the view: only a missing bound test would find these.
    MapItems[5][1] = MapItem{4, 1, 0, 16, 0};
    MapItems[5][2] = MapItem{4, 1, 0, 0, 12};
    // Columns run from 0 to 15 and rows from 0 to 11, so 16 and 12 are the first values past the
    // edges.
    const std::pair<const char*, const char*> clicks[] = {
        {"4", "4"}, {"5", "5"}, {"0", "0"}, {"16", "0"}, {"0", "12"}, {"-1", "3"}, {"3", "-1"}};
    for (const auto& [x, y] : clicks) {
        Search(1, x, y);
        EXPECT_THAT(transport_.Take(1), IsEmpty()) << x << "," << y;
        ExpectTarget(TargetKindNpc, 2);
    }
}

}  // namespace
