// The catalogue messages: what each stores in the item, NPC, shop and spell tables, the index
// lists of the editors, the shop's trade list, and malformed messages that change nothing.
#include "client/messages/catalogue_messages.h"

#include <functional>

#include "client/messages/trade_messages.h"
#include "client/support/map_fixture.h"

namespace {

// Feeds catalogue messages through the client's dispatcher and compares the global item, NPC, shop
// and spell tables with entries built by hand. Each test starts from blank tables and closed
// editors, because that state outlives a single test. The cases cover full edits, short updates
// that either keep or clear the remaining fields, and malformed messages that must leave entries
// untouched. The editor index lists and the shop's trade offer are read from the same tables, so
// their tests fill in names first.
struct CatalogueTest : ScreenTest {
    void SetUp() override {
        // This override hides the base fixture's version, so the base preparation has to be called
        // explicitly, and it comes before the tables are blanked.
        ScreenTest::SetUp();
        Items.Fill(ItemEntry{});
        Npcs.Fill(NpcEntry{});
        Shops.Fill(ShopEntry{});
        Spells.Fill(SpellEntry{});
        ItemEditorOpen = NpcEditorOpen = ShopEditorOpen = SpellEditorOpen = false;
    }
};

// Longer than the 100 characters a saying can hold, so that storing it must cut it.
const std::string Long120(120, 'x');

// Arguments follow the order of the EDITITEM fields, so an expected entry can be read against its
// message from left to right.
ItemEntry Item(std::string_view name, Integer pic, Byte type, Integer data1, Integer data2,
               Integer data3) {
    return ItemEntry{NameText(name), pic, type, data1, data2, data3};
}

SpellEntry Spell(std::string_view name, Byte classReq, Byte levelReq, Byte type, Integer data1,
                 Integer data2, Integer data3) {
    return SpellEntry{NameText(name), classReq, levelReq, type, data1, data2, data3};
}

// The entry that the EDITNPC message for "Wolf" must produce. Its values probe the field widths:
// 70000 needs more than 16 bits, 300 more than a byte, -2 a sign, and 255 is the largest byte.
NpcEntry FullNpc() {
    NpcEntry npc;
    npc.Name = "Wolf";
    npc.AttackSay = "Grr";
    npc.Sprite = 12;
    npc.SpawnSecs = 70000;
    npc.Behavior = 1;
    npc.Range = 5;
    npc.DropChance = 300;
    npc.DropItem = 9;
    npc.DropItemValue = -2;
    npc.STR = 1;
    npc.DEF = 2;
    npc.SPEED = 3;
    npc.MAGI = 255;
    return npc;
}

ShopEntry FullShop() {
    ShopEntry shop;
    shop.Name = "Smithy";
    shop.JoinSay = "Welcome";
    shop.LeaveSay = "Bye";
    shop.FixesItems = 1;
    for (int t = 1; t <= TradeLineCount; ++t) {
        shop.TradeItem[t] = ShopTrade{t, 10 * t, 100 + t, -t};
    }
    return shop;
}

// Spells out FullShop as the message for shop 4: six leading pieces and then four per trade line,
// 6 + 8 * 4 = 38 in all.
std::vector<std::string> EditShopMessage() {
    std::vector<std::string> pieces{"EDITSHOP", "4", "Smithy", "Welcome", "Bye", "1"};
    for (int t = 1; t <= TradeLineCount; ++t) {
        for (int value : {t, 10 * t, 100 + t, -t}) {
            pieces.push_back(std::to_string(value));
        }
    }
    return pieces;
}

// The check is a function because it has to read the tables after the message has been dispatched,
// not while the case list is being built.
struct EntryCase {
    std::vector<std::string> message;
    std::function<bool()> stored;  // the tables hold what the message says
};

TEST_F(CatalogueTest, EachMessageStoresItsEntry) {
    const EntryCase cases[] = {
        {{"UPDATEITEM", "1", "Sword", "40", "1"},
         [] { return Items[1] == Item("Sword", 40, 1, 0, 0, 0); }},
        // The broadcast's data fields are not read.
        {{"updateitem", "255", "Gold", "-1", "12", "5", "6", "7"},
         [] { return Items[255] == Item("Gold", -1, 12, 0, 0, 0); }},
        {{"EDITITEM", "2", "Potion", "3", "5", "25", "-4", "32767"},
         [] { return Items[2] == Item("Potion", 3, 5, 25, -4, 32767); }},
        {{"EDITNPC", "3", "Wolf", "Grr", "12", "70000", "1", "5", "300", "9", "-2", "1", "2", "3",
          "255"},
         [] { return Npcs[3] == FullNpc(); }},
        {{"UPDATENPC", "4", "Rat", "7"},
         [] {
             // The message carries only a name and a sprite, so the remaining fields are expected
             // at their defaults.
             NpcEntry rat;
             rat.Name = "Rat";
             rat.Sprite = 7;
             return Npcs[4] == rat;
         }},
        {EditShopMessage(), [] { return Shops[4] == FullShop(); }},
        {{"EDITSPELL", "6", "Heal", "2", "10", "0", "20", "-1", "1"},
         [] { return Spells[6] == Spell("Heal", 2, 10, 0, 20, -1, 1); }},
        {{"UPDATESPELL", "7", "Bolt"}, [] { return Spells[7].Name.Trimmed() == "Bolt"; }},
        {{"UPDATESHOP", "8", "Inn"}, [] { return Shops[8].Name.Trimmed() == "Inn"; }},
        // Long sayings are cut to 100 characters, names to 20.
        {{"EDITNPC", "9", "A name longer than twenty", Long120, "1", "1", "0", "0", "0", "0", "0",
          "0", "0", "0", "0"},
         [] {
             // Padded() is compared so that the full stored width counts: "A name longer than t"
             // is exactly 20 characters.
             return Npcs[9].Name.Padded() == "A name longer than t" &&
                    Npcs[9].AttackSay.Padded() == std::string(100, 'x');
         }},
    };
    // The tables are not reset between cases, so each case writes to an entry number that no other
    // case uses in its table.
    for (const EntryCase& test : cases) {
        DispatchPieces(test.message);
        EXPECT_TRUE(test.stored()) << test.message[0] << " " << test.message[1];
    }
}

// Each part stores a full entry first and then sends the short update for the same number. NPC and
// item updates reset what they do not carry, while shop and spell updates replace the name alone.
TEST_F(CatalogueTest, UpdatesKeepOrClearWhatTheySay) {
    DispatchPieces({"EDITNPC", "3", "Wolf", "Grr", "12", "70000", "1", "5", "300", "9", "-2", "1",
                    "2", "3", "255"});
    Dispatch({"UPDATENPC", "3", "Old Wolf", "13"});
    NpcEntry cleared;
    cleared.Name = "Old Wolf";
    cleared.Sprite = 13;
    EXPECT_EQ(Npcs[3], cleared);

    DispatchPieces(EditShopMessage());
    Dispatch({"UPDATESHOP", "4", "Forge"});
    ShopEntry renamed = FullShop();
    renamed.Name = "Forge";
    EXPECT_EQ(Shops[4], renamed);

    Dispatch({"EDITSPELL", "6", "Heal", "2", "10", "0", "20", "-1", "1"});
    Dispatch({"UPDATESPELL", "6", "Mend"});
    EXPECT_EQ(Spells[6], (Spell("Mend", 2, 10, 0, 20, -1, 1)));

    Dispatch({"EDITITEM", "2", "Potion", "3", "5", "25", "-4", "32767"});
    // The data values 25, -4 and 32767 from the edit must be back at 0 afterwards.
    Dispatch({"UPDATEITEM", "2", "Elixir", "4", "5"});
    EXPECT_EQ(Items[2], (Item("Elixir", 4, 5, 0, 0, 0)));
}

// The faults are entry numbers outside 1 to 255, missing fields, and values too large for their
// field, such as 256 for a byte or 40000 for a 16-bit number. The long EDITNPC goes wrong only in
// its last field, so nothing may be stored before the whole message has been checked.
TEST_F(CatalogueTest, MalformedMessagesChangeNoEntry) {
    Items[1] = Item("Sword", 40, 1, 2, 3, 4);
    Npcs[1] = FullNpc();
    Shops[1] = FullShop();
    Spells[1] = Spell("Heal", 2, 10, 0, 20, -1, 1);
    std::vector<std::string> shortShop = EditShopMessage();
    // Aimed at shop 1, the entry compared below, and then cut by one piece, so that its last trade
    // line has three numbers instead of four.
    shortShop[1] = "1";
    shortShop.pop_back();
    const std::vector<std::vector<std::string>> malformed = {
        {"UPDATEITEM", "0", "X", "1", "1"},
        {"UPDATEITEM", "256", "X", "1", "1"},
        {"UPDATEITEM", "1", "X", "1"},
        {"UPDATEITEM", "1", "X", "1", "256"},
        {"EDITITEM", "1", "X", "1", "1", "1", "1"},
        {"EDITITEM", "1", "X", "1", "1", "1", "1", "40000"},
        {"UPDATENPC", "1", "X"},
        {"UPDATENPC", "-1", "X", "1"},
        {"EDITNPC", "1", "X", "Y", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "256"},
        {"UPDATESHOP", "1"},
        {"UPDATESHOP", "300", "X"},
        shortShop,
        {"UPDATESPELL", "1"},
        {"EDITSPELL", "1", "X", "1", "1", "1", "1", "1"},
        {"UPDATESPELL"},
    };
    // All four tables are compared after each message, which also catches one that writes to the
    // wrong table.
    for (const auto& message : malformed) {
        DispatchPieces(message);
        EXPECT_EQ(Items[1], (Item("Sword", 40, 1, 2, 3, 4))) << message[0];
        EXPECT_EQ(Npcs[1], FullNpc()) << message[0];
        EXPECT_EQ(Shops[1], FullShop()) << message[0];
        EXPECT_EQ(Spells[1], (Spell("Heal", 2, 10, 0, 20, -1, 1))) << message[0];
    }
    // Entry numbers 256 and 300 must not be clamped to the last entry either.
    EXPECT_EQ(Items[255], ItemEntry{});
}

struct EditorCase {
    const char* name;
    bool* flag;
    Catalogue catalogue;
};

// Names are matched without regard to case, as the mixed spellings show. SetUp cleared the flags,
// so a set one comes from the message just sent.
TEST_F(CatalogueTest, EditorOpenersMarkTheirEditorAndListEveryEntry) {
    Items[1].Name = "  Sword  ";
    Npcs[1].Name = "Wolf";
    Shops[2].Name = "Inn";
    Spells[255].Name = "Bolt";
    const EditorCase cases[] = {
        {"ITEMEDITOR", &ItemEditorOpen, Catalogue::Items},
        {"npceditor", &NpcEditorOpen, Catalogue::Npcs},
        {"SHOPEDITOR", &ShopEditorOpen, Catalogue::Shops},
        {"SpellEditor", &SpellEditorOpen, Catalogue::Spells},
    };
    for (const EditorCase& test : cases) {
        Dispatch({test.name});
        EXPECT_TRUE(*test.flag) << test.name;
    }
    const std::vector<std::string> items = CatalogueIndexLines(Catalogue::Items);
    ASSERT_EQ(items.size(), 255U);
    // Entries count from 1 but the returned lines from 0, so entry n is at n - 1. Names are
    // trimmed, and a nameless entry still gets a line, which keeps positions and numbers in step.
    EXPECT_EQ(items[0], "1: Sword");
    EXPECT_EQ(items[1], "2: ");
    EXPECT_EQ(items[254], "255: ");
    EXPECT_EQ(CatalogueIndexLines(Catalogue::Npcs)[0], "1: Wolf");
    EXPECT_EQ(CatalogueIndexLines(Catalogue::Shops)[1], "2: Inn");
    EXPECT_EQ(CatalogueIndexLines(Catalogue::Spells)[254], "255: Bolt");
}

// A "trade" message for shop 3 with FixesItems and the eight lines given.
MessageFields TradeMessage(const std::string& fixesItems, std::vector<ShopTrade> lines) {
    // Fills up to eight lines with blank ones, so a test lists only the lines it cares about.
    lines.resize(TradeLineCount);
    MessageFields fields{"TRADE", "3", fixesItems};
    for (const ShopTrade& line : lines) {
        for (Long value : {line.GiveItem, line.GiveValue, line.GetItem, line.GetValue}) {
            fields.push_back(std::to_string(value));
        }
    }
    // Stands for the empty piece left behind the last separator of a received message, giving 3 +
    // 32 + 1 = 36 fields.
    fields.emplace_back();
    return fields;
}

TEST_F(CatalogueTest, TradeListsTheCompleteLinesWithTheirNumbers) {
    Shops[3].Name = "Smithy ";
    Items[3].Name = "Sword";
    Items[7].Name = "Gold";
    Items[255].Name = "Crown";
    const auto offer = ReadTradeOffer(TradeMessage(
        "1",
        {{0, 0, 0, 0}, {3, 10, 7, 1}, {3, 1, 0, 5}, {-1, 1, 7, 1}, {}, {}, {}, {255, 2, 7, 9}}));
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->FixesItems);
    EXPECT_EQ(offer->Lines, (std::vector<TradeListLine>{{"Give Smithy 10 Sword for 1 Gold", 2},
                                                        {"Give Smithy 2 Crown for 9 Gold", 8}}));

    // Only 1 turns repairs on; 2 is still a valid message but counts as no.
    for (const char* fixes : {"0", "2"}) {
        const auto other = ReadTradeOffer(TradeMessage(fixes, {}));
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->FixesItems) << fixes;
        EXPECT_TRUE(other->Lines.empty());
    }

    MessageFields noShop = TradeMessage("0", {});
    noShop[1] = "0";
    MessageFields cut = TradeMessage("0", {});
    // Removes the last number and leaves the empty end piece, so the message is one value short.
    cut.erase(cut.end() - 2);
    // An item number above 255 rejects the whole offer, unlike 0 or -1, which only drop their
    // line. This holds even for the line with 300, which its give item of 0 would have dropped
    // anyway.
    for (const MessageFields& malformed :
         {noShop, cut, TradeMessage("0", {{256, 1, 7, 1}}),
          TradeMessage("0", {{3, 1, 0, 1}, {0, 1, 300, 1}}), TradeMessage("256", {})}) {
        EXPECT_FALSE(ReadTradeOffer(malformed));
    }
}

}  // namespace
