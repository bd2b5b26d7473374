// Every request, byte for byte, as the text routines write it and as the senders send it.
#include "client/link/request_builders.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "client/link/server_link.h"
#include "client/support/scripted_server.h"
#include "client/support/shown_bytes.h"
#include "common/wire.h"

namespace {

// Checks each client request in two stages: the text routine must return exactly the expected
// bytes, and the matching sender must put the same bytes on a real socket. One table of cases
// drives both, so a request's layout is written down once. The senders take few arguments and read
// the rest from the client's global tables and the current map, so those are filled before the
// table is built and must stay unchanged until the last sender has run. The map upload, too long
// to write out, gets its expected text from a loop and a further check by field position.
struct Case {
    const char* label;
    std::string text;            // what the text routine returns
    std::function<void()> send;  // the sender, where the request has one
    std::string expected;
};

// The client tables the senders read from.
void FillTables() {
    // The local index must be set before a sender runs: the move, facing and new-map requests take
    // no arguments, and their expected bytes carry the direction stored here for player 7.
    LocalPlayerIndex = 7;
    KnownPlayers[7] = KnownPlayer{};
    KnownPlayers[7].Dir = DirLeft;
    KnownPlayers[7].Movement = MovementRunning;
    // Map number 12 comes back as the first field of the map upload, whose sender is given no
    // number.
    KnownPlayers[7].Map = 12;

    Items[5] = ItemEntry{};
    // The trailing space must not reach the wire: SAVEITEM is expected to carry "Iron Sword". The
    // leading and trailing spaces in the NPC's texts below test the same trimming from both sides.
    Items[5].Name = "Iron Sword ";
    Items[5].Pic = 14;
    Items[5].Type = ItemTypeWeapon;
    Items[5].Data1 = 300;
    Items[5].Data2 = -2;
    Items[5].Data3 = 0;

    NpcEntry& npc = Npcs[255];
    npc = NpcEntry{};
    npc.Name = "  Rat";
    npc.AttackSay = "Squeak!  ";
    npc.Sprite = 3;
    // 70000 does not fit in 16 bits, so a spawn time narrowed on its way to the text would show as
    // another number.
    npc.SpawnSecs = 70000;
    npc.Behavior = NpcBehaviorGuard;
    npc.Range = 4;
    npc.DropChance = 10;
    npc.DropItem = 255;
    npc.DropItemValue = 1;
    npc.STR = 5;
    npc.DEF = 6;
    npc.SPEED = 7;
    npc.MAGI = 8;

    ShopEntry& shop = Shops[1];
    shop = ShopEntry{};
    shop.Name = "Armoury";
    shop.JoinSay = "Welcome";
    // An empty saying still takes up a field: the expected SAVESHOP text has two separators in a
    // row after "Welcome". Dropping the empty field would shift everything behind it.
    shop.LeaveSay = "";
    shop.FixesItems = 1;
    shop.TradeItem[1] = {1, 2, 3, 4};
    shop.TradeItem[8] = {5, 60, 7, 80};

    SpellEntry& spell = Spells[9];
    spell = SpellEntry{};
    spell.Name = "Heal";
    spell.ClassReq = 2;
    spell.LevelReq = 10;
    spell.Type = SpellTypeGiveItem;
    spell.Data1 = 1;
    spell.Data2 = 2;
    spell.Data3 = -3;
}

// A map in which every field holds its own value, so that a field out of place shows.
MapRecord NumberedMap() {
    // ExpectedMapData repeats these values and formulas as text, so a change to either function
    // needs the same change in the other.
    MapRecord map;
    map.Name = "Town";
    map.MapVersion = 41;
    map.Moral = MapMoralSafeZone;
    map.Up = 2;
    map.Down = 3;
    map.Left = 4;
    map.Right = -5;
    map.Music = 6;
    map.BootMap = 7;
    map.BootX = 8;
    map.BootY = 9;
    map.Shop = 10;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            // Numbers the cells row by row, from 0 at (0, 0) to 16 * 11 + 15 = 191 at (15, 11).
            // The bases below lie 1000 apart, more than the 192 cells, so the ranges of two fields
            // cannot overlap: 2017 can only be the second field of cell 17, at (1, 1).
            const int cell = 16 * y + x;
            // The casts are needed because braces do not allow a computed int to be narrowed
            // implicitly to the smaller field types.
            map.Tile[x][y] = {static_cast<Integer>(1000 + cell), static_cast<Integer>(2000 + cell),
                              static_cast<Integer>(3000 + cell), static_cast<Integer>(4000 + cell),
                              static_cast<Byte>(cell % 7),       static_cast<Integer>(5000 + cell),
                              static_cast<Integer>(6000 + cell), static_cast<Integer>(-cell)};
        }
    }
    // NPC slots count from 1. The five values run from 251 to 255, the top of a byte, so reading
    // them as signed would show.
    for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
        map.Npc[slot] = static_cast<Byte>(250 + slot);
    }
    return map;
}

std::string ExpectedMapData(int mapNum) {
    // The header holds the map number and twelve map fields, in the order in which NumberedMap
    // assigns them; the safe-zone moral appears as 1.
    std::string shown = "MAPDATA|" + std::to_string(mapNum) + "|Town|41|1|2|3|4|-5|6|7|8|9|10|";
    // A single running number is enough here because the upload goes along each row before the
    // next, which is how NumberedMap numbers its cells. Cell 17 gives 1017, 2017, 3017, 4017, 3,
    // 5017, 6017 and -17.
    for (int cell = 0; cell < MapWidth * MapHeight; ++cell) {
        for (int base : {1000, 2000, 3000, 4000}) {
            shown += std::to_string(base + cell) + "|";
        }
        shown += std::to_string(cell % 7) + "|";
        for (int base : {5000, 6000}) {
            shown += std::to_string(base + cell) + "|";
        }
        shown += std::to_string(-cell) + "|";
    }
    return W(shown + "251|252|253|254|255|");
}

std::vector<Case> AllRequests() {
    // The tables must be filled before the list below is built, since texts such as
    // SaveItemText(5, Items[5]) are computed on the spot. The senders run later and read the same
    // globals then.
    FillTables();
    // The upload sender takes its map from this global, while the text routine is handed a fresh
    // NumberedMap; both must give the same bytes.
    CurrentMap = NumberedMap();
    return {
        {"getclasses", GetClassesText(), SendClassListRequest, W("getclasses|")},
        {"newaccount", NewAccountText("  bob  ", " secret "),
         [] { SendNewAccountRequest("  bob  ", " secret "); }, W("newaccount|bob|secret|")},
        {"delaccount", DelAccountText(" bob", "pw "),
         [] { SendDeleteAccountRequest(" bob", "pw "); }, W("delaccount|bob|pw|")},
        {"login", LoginText("  bob  ", "pw"), [] { SendLoginRequest("  bob  ", "pw"); },
         W("login|bob|pw|0|0|1|")},
        {"addchar", AddCharText(" Ann ", SexFemale, 2, 3),
         [] { SendAddCharacterRequest(" Ann ", SexFemale, 2, 3); }, W("addchar|Ann|1|2|3|")},
        {"delchar", DelCharText(2), [] { SendDeleteCharacterRequest(2); }, W("delchar|2|")},
        {"usechar", UseCharText(0), [] { SendUseCharacterRequest(0); }, W("usechar|0|")},
        {"saymsg", SayMsgText("  hi there  "), [] { SendSayMessage("  hi there  "); },
         W("saymsg|  hi there  |")},
        {"emotemsg", EmoteMsgText("waves"), [] { SendEmoteMessage("waves"); },
         W("emotemsg|waves|")},
        {"broadcastmsg", BroadcastMsgText("all hear"), [] { SendBroadcastMessage("all hear"); },
         W("broadcastmsg|all hear|")},
        {"globalmsg", GlobalMsgText("staff"), [] { SendGlobalAdminMessage("staff"); },
         W("globalmsg|staff|")},
        {"adminmsg", AdminMsgText("psst"), [] { SendAdminChannelMessage("psst"); },
         W("adminmsg|psst|")},
        {"playermsg", PlayerMsgText("Ann", "hello you"),
         [] { SendPrivateMessage("hello you", "Ann"); }, W("playermsg|Ann|hello you|")},
        {"playermove", PlayerMoveText(DirLeft, MovementRunning), SendMoveRequest,
         W("playermove|2|2|")},
        {"playerdir", PlayerDirText(DirLeft), SendFacingUpdate, W("playerdir|2|")},
        {"USEITEM", UseItemText(50), [] { RequestItemUse(50); }, W("USEITEM|50|")},
        {"attack", AttackText(), nullptr, W("attack|")},
        {"usestatpoint", UseStatPointText(3), nullptr, W("usestatpoint|3|")},
        {"playerinforequest", PlayerInfoRequestText(" Ann"), nullptr, W("playerinforequest| Ann|")},
        {"WARPMETO", WarpMeToText(" Ann"), [] { AdminWarpSelfToPlayer(" Ann"); },
         W("WARPMETO| Ann|")},
        {"WARPTOME", WarpToMeText(" Bob"), [] { AdminSummonPlayer(" Bob"); }, W("WARPTOME| Bob|")},
        {"WARPTO", WarpToText(1000), [] { AdminWarpToMap(1000); }, W("WARPTO|1000|")},
        {"SETSPRITE", SetSpriteText(-5), [] { AdminSetOwnSprite(-5); }, W("SETSPRITE|-5|")},
        {"getstats", GetStatsText(), nullptr, W("getstats|")},
        {"requestnewmap", RequestNewMapText(DirLeft), RequestAdjacentMap, W("requestnewmap|2|")},
        {"MAPDATA", MapDataText(12, NumberedMap()), UploadEditedMap, ExpectedMapData(12)},
        {"needmap yes", NeedMapText(true), nullptr, W("needmap|yes|")},
        {"needmap no", NeedMapText(false), nullptr, W("needmap|no|")},
        {"mapgetitem", MapGetItemText(), nullptr, W("mapgetitem|")},
        {"MAPDROPITEM", MapDropItemText(4, 0), [] { RequestItemDrop(4, 0); },
         W("MAPDROPITEM|4|0|")},
        {"MAPRESPAWN", MapRespawnText(), AdminRespawnMap, W("MAPRESPAWN|")},
        {"mapreport", MapReportText(), nullptr, W("mapreport|")},
        {"KICKPLAYER", KickPlayerText("Bob"), [] { AdminKickPlayer("Bob"); }, W("KICKPLAYER|Bob|")},
        {"BANLIST", BanListText(), AdminRequestBanList, W("BANLIST|")},
        {"BANDESTROY", BanDestroyText(), AdminClearBanList, W("BANDESTROY|")},
        {"BANPLAYER", BanPlayerText("Bob"), [] { AdminBanPlayer("Bob"); }, W("BANPLAYER|Bob|")},
        {"REQUESTEDITMAP", RequestEditMapText(), EditorRequestMapEdit, W("REQUESTEDITMAP|")},
        {"REQUESTEDITITEM", RequestEditItemText(), EditorRequestItemList, W("REQUESTEDITITEM|")},
        {"EDITITEM", EditItemText(255), nullptr, W("EDITITEM|255|")},
        {"SAVEITEM", SaveItemText(5, Items[5]), [] { EditorUploadItem(5); },
         W("SAVEITEM|5|Iron Sword|14|1|300|-2|0|")},
        {"REQUESTEDITNPC", RequestEditNpcText(), EditorRequestNpcList, W("REQUESTEDITNPC|")},
        {"EDITNPC", EditNpcText(1), nullptr, W("EDITNPC|1|")},
        {"SAVENPC", SaveNpcText(255, Npcs[255]), [] { EditorUploadNpc(255); },
         W("SAVENPC|255|Rat|Squeak!|3|70000|4|4|10|255|1|5|6|7|8|")},
        {"REQUESTEDITSHOP", RequestEditShopText(), EditorRequestShopList, W("REQUESTEDITSHOP|")},
        {"EDITSHOP", EditShopText(3), nullptr, W("EDITSHOP|3|")},
        {"SAVESHOP", SaveShopText(1, Shops[1]), [] { EditorUploadShop(1); },
         W("SAVESHOP|1|Armoury|Welcome||1|1|2|3|4|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"
           "5|60|7|80|")},
        {"REQUESTEDITSPELL", RequestEditSpellText(), EditorRequestSpellList,
         W("REQUESTEDITSPELL|")},
        {"EDITSPELL", EditSpellText(9), nullptr, W("EDITSPELL|9|")},
        {"SAVESPELL", SaveSpellText(9, Spells[9]), [] { EditorUploadSpell(9); },
         W("SAVESPELL|9|Heal|2|10|6|1|2|-3|")},
        {"SETACCESS", SetAccessText("Ann", 3), [] { AdminSetAccessLevel("Ann", 3); },
         W("SETACCESS|Ann|3|")},
        {"WHOSONLINE", WhosOnlineText(), RequestOnlineList, W("WHOSONLINE|")},
        {"SETMOTD", SetMotdText(" Be nice "), [] { AdminSetMotd(" Be nice "); },
         W("SETMOTD| Be nice |")},
        {"trade", TradeText(), nullptr, W("trade|")},
        {"traderequest", TradeRequestText(8), nullptr, W("traderequest|8|")},
        {"fixitem", FixItemText(1), nullptr, W("fixitem|1|")},
        {"search", SearchText(1, 2), nullptr, W("search|1|2|")},
        {"PARTY", PartyText("Ann"), [] { RequestPartyInvite("Ann"); }, W("PARTY|Ann|")},
        {"JOINPARTY", JoinPartyText(), RequestPartyJoin, W("JOINPARTY|")},
        {"LEAVEPARTY", LeavePartyText(), RequestPartyLeave, W("LEAVEPARTY|")},
        {"spells", SpellsText(), nullptr, W("spells|")},
        {"cast", CastText(20), nullptr, W("cast|20|")},
        {"REQUESTLOCATION", RequestLocationText(), AdminRequestLocation, W("REQUESTLOCATION|")},
    };
}

// Needs no connection, so a failure here points at a text routine, while a failure only in the
// sender test points at the sender or the link.
TEST(RequestBuilders, EveryRequestHasItsLayoutByteForByte) {
    for (const Case& request : AllRequests()) {
        EXPECT_EQ(request.text, request.expected) << request.label;
    }
}

// Looks fields up by position, independently of the loop in ExpectedMapData, so an ordering
// mistake shared by that loop and the routine would still be found.
TEST(RequestBuilders, MapUploadSendsTheCellsRowByRow) {
    const std::string text = MapDataText(12, NumberedMap());
    // The last character, the packet terminator, is taken off first, because the link hands
    // messages on without it. The separator before it stays and yields the empty last piece.
    const auto fields = SplitMessage(std::string_view(text).substr(0, text.size() - 1));
    // Asserted rather than expected, since the lookups below would run past the end of a shorter
    // list. The 1554 fields are 13 of header, 192 * 8 = 1536 of cells and 5 NPC slots.
    ASSERT_EQ(fields.size(), 1556u);  // the name, 1554 fields, the empty piece after the last
    EXPECT_EQ(fields[2], "Town");
    EXPECT_EQ(fields[14], "1000");                // Ground of (0, 0)
    EXPECT_EQ(fields[22], "1001");                // Ground of (1, 0), the second cell sent
    EXPECT_EQ(fields[14 + 8 * 16], "1016");       // Ground of (0, 1), the seventeenth
    EXPECT_EQ(fields[14 + 8 * 191 + 7], "-191");  // Arg3 of (15, 11), the last cell
    // The cells end at 14 + 8 * 192 = 1550, where the first NPC slot follows; the fifth is at
    // 1554.
    EXPECT_EQ(fields[1550], "251");
    EXPECT_EQ(fields[1554], "255");
}

// Runs the senders over one open connection, and the server end must be accepted before the first
// of them, as the server's received bytes are what gets compared.
TEST(RequestBuilders, EverySenderHandsItsTextToTheLink) {
    ScriptedServer server;
    PrepareServerLink("127.0.0.1", server.Port());
    ASSERT_TRUE(OpenServerLink());
    ASSERT_TRUE(server.WaitForPeer());
    for (const Case& request : AllRequests()) {
        // A nullptr in the table becomes an empty std::function, and calling one throws. Those
        // requests are covered by the text comparison alone.
        if (!request.send) {
            continue;
        }
        // Cleared before each sender, so that the comparison sees the bytes of this request only.
        server.ClearReceived();
        request.send();
        // Delivery takes time, so the test waits for the expected length before comparing. A
        // failed wait does not stop the loop: the comparison then shows what did arrive, and the
        // remaining senders still run.
        EXPECT_TRUE(server.WaitForBytes(request.expected.size())) << request.label;
        EXPECT_EQ(server.Received(), request.expected) << request.label;
    }
    // The link is reached through free functions and is not owned by this test, so it is closed
    // here while the local server still exists.
    CloseServerLink();
}

}  // namespace
