// The texts of the client's requests and the routines that send them.
#include "client/link/request_builders.h"

#include "client/link/server_link.h"
#include "client/world/map_fields.h"
#include "common/fixed_text.h"
#include "common/wire.h"

namespace {

// Builds a message that is its name and nothing else. This helper and the three after it cover the
// common message shapes; longer messages chain MessageWriter calls directly. Either way the result
// is a finished string, and nothing is sent until a sender passes it to SendToServer.
std::string Bare(std::string_view name) {
    return MessageWriter(name).Finish();
}
// The text is appended as given. Trimming is left to the caller, unlike in WithLoginAndPassword.
std::string WithText(std::string_view name, std::string_view text) {
    return MessageWriter(name).Text(text).Finish();
}
// The value is written without a range check, so slot, map and catalogue numbers must already be
// right when they get here.
std::string WithNumber(std::string_view name, Long value) {
    return MessageWriter(name).Number(value).Finish();
}
// Blanks are cut from both parts before they are written. LoginText trims the same way, so an
// account made with " ann " is also found by a login typed as "ann". Keep the two in step.
std::string WithLoginAndPassword(std::string_view name, std::string_view login,
                                 std::string_view password) {
    return MessageWriter(name).Text(TrimBlanks(login)).Text(TrimBlanks(password)).Finish();
}

// Looks the player up anew on each call, so a sender sees the table as it is at that moment.
// LocalPlayerIndex must be set first; HandleLoginOk does that after checking that it lies in 1 to
// SlotCount.
const KnownPlayer& LocalPlayer() {
    return KnownPlayers[LocalPlayerIndex];
}

}  // namespace

// Account stage.

std::string GetClassesText() {
    return Bare("getclasses");
}
std::string NewAccountText(std::string_view login, std::string_view password) {
    return WithLoginAndPassword("newaccount", login, password);
}
std::string DelAccountText(std::string_view login, std::string_view password) {
    return WithLoginAndPassword("delaccount", login, password);
}
// The three version numbers follow the login and the password in the order major, minor, revision.
// With the present constants a login ends in the fields 0, 0, 1.
std::string LoginText(std::string_view login, std::string_view password) {
    return MessageWriter("login")
        .Text(TrimBlanks(login))
        .Text(TrimBlanks(password))
        .Number(ClientVersionMajor)
        .Number(ClientVersionMinor)
        .Number(ClientVersionRevision)
        .Finish();
}
// Only the name is trimmed. The order of the numbers is sex, class, character slot; all three are
// Long, so swapped arguments would still compile.
std::string AddCharText(std::string_view name, Long sex, Long classNum, Long charNum) {
    return MessageWriter("addchar")
        .Text(TrimBlanks(name))
        .Number(sex)
        .Number(classNum)
        .Number(charNum)
        .Finish();
}
std::string DelCharText(Long charNum) {
    return WithNumber("delchar", charNum);
}
std::string UseCharText(Long charNum) {
    return WithNumber("usechar", charNum);
}

// Like the other senders this returns nothing, and a request made while the link is down is simply
// lost. A caller that has to know must ask LinkEstablished before sending.
void SendClassListRequest() {
    SendToServer(GetClassesText());
}
void SendNewAccountRequest(std::string_view name, std::string_view password) {
    SendToServer(NewAccountText(name, password));
}
void SendDeleteAccountRequest(std::string_view name, std::string_view password) {
    SendToServer(DelAccountText(name, password));
}
// Callers pass only what the user typed; LoginText adds the version itself.
void SendLoginRequest(std::string_view name, std::string_view password) {
    SendToServer(LoginText(name, password));
}
void SendAddCharacterRequest(std::string_view name, Long sex, Long classNum, Long charNum) {
    SendToServer(AddCharText(name, sex, classNum, charNum));
}
void SendDeleteCharacterRequest(Long charNum) {
    SendToServer(DelCharText(charNum));
}
void SendUseCharacterRequest(Long charNum) {
    SendToServer(UseCharText(charNum));
}

// Chat.

std::string SayMsgText(std::string_view text) {
    return WithText("saymsg", text);
}
std::string EmoteMsgText(std::string_view text) {
    return WithText("emotemsg", text);
}
std::string BroadcastMsgText(std::string_view text) {
    return WithText("broadcastmsg", text);
}
std::string GlobalMsgText(std::string_view text) {
    return WithText("globalmsg", text);
}
std::string AdminMsgText(std::string_view text) {
    return WithText("adminmsg", text);
}
// The addressee comes first and the text second, as two separate fields.
std::string PlayerMsgText(std::string_view name, std::string_view text) {
    return MessageWriter("playermsg").Text(name).Text(text).Finish();
}
std::string PlayerInfoRequestText(std::string_view name) {
    return WithText("playerinforequest", name);
}
// Message names here come in both small letters and capitals. The spelling goes out exactly as
// written, so copy a name as it stands when changing its routine.
std::string WhosOnlineText() {
    return Bare("WHOSONLINE");
}

void SendSayMessage(std::string_view text) {
    SendToServer(SayMsgText(text));
}
void SendEmoteMessage(std::string_view text) {
    SendToServer(EmoteMsgText(text));
}
void SendBroadcastMessage(std::string_view text) {
    SendToServer(BroadcastMsgText(text));
}
// Sends "globalmsg", while SendAdminChannelMessage sends "adminmsg". The two function names are
// easy to mix up because both contain "Admin".
void SendGlobalAdminMessage(std::string_view text) {
    SendToServer(GlobalMsgText(text));
}
void SendAdminChannelMessage(std::string_view text) {
    SendToServer(AdminMsgText(text));
}
// The parameters are in the opposite order to PlayerMsgText: text first here, name first there.
// Both are string views, so the compiler does not notice a swap.
void SendPrivateMessage(std::string_view text, std::string_view name) {
    SendToServer(PlayerMsgText(name, text));
}
void RequestOnlineList() {
    SendToServer(WhosOnlineText());
}

// Play.

std::string PlayerMoveText(Long dir, Long movement) {
    return MessageWriter("playermove").Number(dir).Number(movement).Finish();
}
std::string PlayerDirText(Long dir) {
    return WithNumber("playerdir", dir);
}
std::string UseItemText(Long invSlot) {
    return WithNumber("USEITEM", invSlot);
}
std::string AttackText() {
    return Bare("attack");
}
std::string UseStatPointText(Long statKind) {
    return WithNumber("usestatpoint", statKind);
}
std::string GetStatsText() {
    return Bare("getstats");
}
std::string RequestNewMapText(Long dir) {
    return WithNumber("requestnewmap", dir);
}
// The answer travels as a word in a text field, not as 1 or 0.
std::string NeedMapText(bool mapNeeded) {
    return WithText("needmap", mapNeeded ? "yes" : "no");
}
std::string MapGetItemText() {
    return Bare("mapgetitem");
}
std::string MapDropItemText(Long invSlot, Long amount) {
    return MessageWriter("MAPDROPITEM").Number(invSlot).Number(amount).Finish();
}
std::string TradeText() {
    return Bare("trade");
}
std::string TradeRequestText(Long tradeRow) {
    return WithNumber("traderequest", tradeRow);
}
std::string FixItemText(Long invSlot) {
    return WithNumber("fixitem", invSlot);
}
std::string SearchText(Long x, Long y) {
    return MessageWriter("search").Number(x).Number(y).Finish();
}
std::string PartyText(std::string_view name) {
    return WithText("PARTY", name);
}
// Unlike "PARTY" this carries no name, so the receiver has to know by itself which party is meant.
// The same holds for "LEAVEPARTY".
std::string JoinPartyText() {
    return Bare("JOINPARTY");
}
std::string LeavePartyText() {
    return Bare("LEAVEPARTY");
}
std::string SpellsText() {
    return Bare("spells");
}
std::string CastText(Long spellSlot) {
    return WithNumber("cast", spellSlot);
}

// Takes both values from the player table, so the caller must have stored the new Dir and Movement
// before calling. The message holds no coordinates, only the direction and the kind of movement.
void SendMoveRequest() {
    SendToServer(PlayerMoveText(LocalPlayer().Dir, LocalPlayer().Movement));
}
void SendFacingUpdate() {
    SendToServer(PlayerDirText(LocalPlayer().Dir));
}
// Names the wanted map only by the direction the player faces, so Dir must already point at the
// edge being crossed.
void RequestAdjacentMap() {
    SendToServer(RequestNewMapText(LocalPlayer().Dir));
}
void RequestItemUse(Long invSlot) {
    SendToServer(UseItemText(invSlot));
}
void RequestItemDrop(Long invSlot, Long amount) {
    SendToServer(MapDropItemText(invSlot, amount));
}
void RequestPartyInvite(std::string_view name) {
    SendToServer(PartyText(name));
}
void RequestPartyJoin() {
    SendToServer(JoinPartyText());
}
void RequestPartyLeave() {
    SendToServer(LeavePartyText());
}

// Administration.

std::string WarpMeToText(std::string_view name) {
    return WithText("WARPMETO", name);
}
std::string WarpToMeText(std::string_view name) {
    return WithText("WARPTOME", name);
}
std::string WarpToText(Long map) {
    return WithNumber("WARPTO", map);
}
std::string SetSpriteText(Long sprite) {
    return WithNumber("SETSPRITE", sprite);
}
std::string MapRespawnText() {
    return Bare("MAPRESPAWN");
}
std::string MapReportText() {
    return Bare("mapreport");
}
std::string KickPlayerText(std::string_view name) {
    return WithText("KICKPLAYER", name);
}
std::string BanListText() {
    return Bare("BANLIST");
}
std::string BanDestroyText() {
    return Bare("BANDESTROY");
}
std::string BanPlayerText(std::string_view name) {
    return WithText("BANPLAYER", name);
}
std::string SetAccessText(std::string_view name, Long access) {
    return MessageWriter("SETACCESS").Text(name).Number(access).Finish();
}
std::string SetMotdText(std::string_view text) {
    return WithText("SETMOTD", text);
}
std::string RequestLocationText() {
    return Bare("REQUESTLOCATION");
}

void AdminWarpSelfToPlayer(std::string_view name) {
    SendToServer(WarpMeToText(name));
}
void AdminSummonPlayer(std::string_view name) {
    SendToServer(WarpToMeText(name));
}
void AdminWarpToMap(Long map) {
    SendToServer(WarpToText(map));
}
void AdminSetOwnSprite(Long sprite) {
    SendToServer(SetSpriteText(sprite));
}
void AdminRespawnMap() {
    SendToServer(MapRespawnText());
}
void AdminKickPlayer(std::string_view name) {
    SendToServer(KickPlayerText(name));
}
void AdminRequestBanList() {
    SendToServer(BanListText());
}
void AdminClearBanList() {
    SendToServer(BanDestroyText());
}
void AdminBanPlayer(std::string_view name) {
    SendToServer(BanPlayerText(name));
}
// The Byte widens to Long in the call to SetAccessText, so the level is written through the same
// Number call as the other values.
void AdminSetAccessLevel(std::string_view name, Byte level) {
    SendToServer(SetAccessText(name, level));
}
void AdminSetMotd(std::string_view text) {
    SendToServer(SetMotdText(text));
}
void AdminRequestLocation() {
    SendToServer(RequestLocationText());
}

// Editing.

std::string MapDataText(Long mapNum, const MapRecord& map) {
    MessageWriter writer("MAPDATA");
    writer.Number(mapNum).Text(map.Name);
    // VisitMapNumberFields decides which numbers go out and in what order, so a change there
    // changes this message too. The lambda takes auto because the fields may differ in type, and
    // holds the writer by reference so that they all land in the one message.
    VisitMapNumberFields(map, [&writer](auto field) { writer.Number(field); });
    return writer.Finish();
}
std::string RequestEditMapText() {
    return Bare("REQUESTEDITMAP");
}
std::string RequestEditItemText() {
    return Bare("REQUESTEDITITEM");
}
// "REQUESTEDITITEM" names no entry; this one picks a single item by its number. The NPC, shop and
// spell requests come in the same pairs.
std::string EditItemText(Long itemNum) {
    return WithNumber("EDITITEM", itemNum);
}
// Fields carry no labels, so their position is their only meaning: the number, the name, then five
// values. Inserting one in the middle shifts all that follow.
std::string SaveItemText(Long itemNum, const ItemEntry& item) {
    return MessageWriter("SAVEITEM")
        .Number(itemNum)
        .Text(item.Name)
        .Number(item.Pic)
        .Number(item.Type)
        .Number(item.Data1)
        .Number(item.Data2)
        .Number(item.Data3)
        .Finish();
}
std::string RequestEditNpcText() {
    return Bare("REQUESTEDITNPC");
}
std::string EditNpcText(Long npcNum) {
    return WithNumber("EDITNPC", npcNum);
}
// Fourteen fields: the number, two texts, then eleven numbers. The texts sit together at fields 2
// and 3, and the four stats close the message as fields 11 to 14.
std::string SaveNpcText(Long npcNum, const NpcEntry& npc) {
    return MessageWriter("SAVENPC")
        .Number(npcNum)
        .Text(npc.Name)
        .Text(npc.AttackSay)
        .Number(npc.Sprite)
        .Number(npc.SpawnSecs)
        .Number(npc.Behavior)
        .Number(npc.Range)
        .Number(npc.DropChance)
        .Number(npc.DropItem)
        .Number(npc.DropItemValue)
        .Number(npc.STR)
        .Number(npc.DEF)
        .Number(npc.SPEED)
        .Number(npc.MAGI)
        .Finish();
}
std::string RequestEditShopText() {
    return Bare("REQUESTEDITSHOP");
}
std::string EditShopText(Long shopNum) {
    return WithNumber("EDITSHOP", shopNum);
}
// Five leading fields are followed by four for each trade row. Counting the shop number as field
// 1, the first row fills fields 6 to 9 and the second 10 to 13.
std::string SaveShopText(Long shopNum, const ShopEntry& shop) {
    MessageWriter writer("SAVESHOP");
    writer.Number(shopNum)
        .Text(shop.Name)
        .Text(shop.JoinSay)
        .Text(shop.LeaveSay)
        .Number(shop.FixesItems);
    // Rows are written whether or not they hold a trade, and no row count is sent. Skipping an
    // empty row would move the later ones into the wrong place.
    for (const ShopTrade& line : shop.TradeItem) {
        writer.Number(line.GiveItem)
            .Number(line.GiveValue)
            .Number(line.GetItem)
            .Number(line.GetValue);
    }
    return writer.Finish();
}
std::string RequestEditSpellText() {
    return Bare("REQUESTEDITSPELL");
}
std::string EditSpellText(Long spellNum) {
    return WithNumber("EDITSPELL", spellNum);
}
std::string SaveSpellText(Long spellNum, const SpellEntry& spell) {
    return MessageWriter("SAVESPELL")
        .Number(spellNum)
        .Text(spell.Name)
        .Number(spell.ClassReq)
        .Number(spell.LevelReq)
        .Number(spell.Type)
        .Number(spell.Data1)
        .Number(spell.Data2)
        .Number(spell.Data3)
        .Finish();
}

// The number comes from the player table and the contents from CurrentMap. Both must mean the same
// map at the time of the call, or the contents would go out under another map's number.
void UploadEditedMap() {
    SendToServer(MapDataText(LocalPlayer().Map, CurrentMap));
}
void EditorRequestMapEdit() {
    SendToServer(RequestEditMapText());
}
void EditorRequestItemList() {
    SendToServer(RequestEditItemText());
}
void EditorRequestNpcList() {
    SendToServer(RequestEditNpcText());
}
void EditorRequestShopList() {
    SendToServer(RequestEditShopText());
}
void EditorRequestSpellList() {
    SendToServer(RequestEditSpellText());
}
// Sends the entry as it stands in Items, so an editor must store its changes there first. The
// number serves both as table index and as the first field, so it must be a valid index. The three
// uploads below work alike on their own tables.
void EditorUploadItem(Long itemNum) {
    SendToServer(SaveItemText(itemNum, Items[itemNum]));
}
void EditorUploadNpc(Long npcNum) {
    SendToServer(SaveNpcText(npcNum, Npcs[npcNum]));
}
void EditorUploadShop(Long shopNum) {
    SendToServer(SaveShopText(shopNum, Shops[shopNum]));
}
void EditorUploadSpell(Long spellNum) {
    SendToServer(SaveSpellText(spellNum, Spells[spellNum]));
}
