// Every request the client sends. Each request has a text routine (ending in "Text") that returns
// the finished message, and most have a sender that builds it from its arguments or the client
// tables and hands it to SendToServer, which drops it while the link is down. The requests that
// the screens, the keys and the dialogs compose in place are sent as
// SendToServer(<request>Text(...)).
#pragma once

#include <string>
#include <string_view>

#include "client/world/client_tables.h"

// The client program's own version, sent with every login.
inline constexpr int ClientVersionMajor = 0;
inline constexpr int ClientVersionMinor = 0;
inline constexpr int ClientVersionRevision = 1;

// Account stage. Logins, passwords and character names go out without surrounding blanks.
std::string GetClassesText();
std::string NewAccountText(std::string_view login, std::string_view password);
std::string DelAccountText(std::string_view login, std::string_view password);
std::string LoginText(std::string_view login, std::string_view password);
std::string AddCharText(std::string_view name, Long sex, Long classNum, Long charNum);
std::string DelCharText(Long charNum);
std::string UseCharText(Long charNum);

void SendClassListRequest();
void SendNewAccountRequest(std::string_view name, std::string_view password);
void SendDeleteAccountRequest(std::string_view name, std::string_view password);
void SendLoginRequest(std::string_view name, std::string_view password);
void SendAddCharacterRequest(std::string_view name, Long sex, Long classNum, Long charNum);
void SendDeleteCharacterRequest(Long charNum);
void SendUseCharacterRequest(Long charNum);

// Chat: texts go out as typed.
std::string SayMsgText(std::string_view text);
std::string EmoteMsgText(std::string_view text);
std::string BroadcastMsgText(std::string_view text);
std::string GlobalMsgText(std::string_view text);
std::string AdminMsgText(std::string_view text);
std::string PlayerMsgText(std::string_view name, std::string_view text);
std::string PlayerInfoRequestText(std::string_view name);
std::string WhosOnlineText();

void SendSayMessage(std::string_view text);
void SendEmoteMessage(std::string_view text);
void SendBroadcastMessage(std::string_view text);
void SendGlobalAdminMessage(std::string_view text);
void SendAdminChannelMessage(std::string_view text);
void SendPrivateMessage(std::string_view text, std::string_view name);
void RequestOnlineList();

// Play.
std::string PlayerMoveText(Long dir, Long movement);
std::string PlayerDirText(Long dir);
std::string UseItemText(Long invSlot);
std::string AttackText();
std::string UseStatPointText(Long statKind);
std::string GetStatsText();
std::string RequestNewMapText(Long dir);
std::string NeedMapText(bool mapNeeded);  // "yes" when the map must be sent, else "no"
std::string MapGetItemText();
std::string MapDropItemText(Long invSlot, Long amount);
std::string TradeText();
std::string TradeRequestText(Long tradeRow);
std::string FixItemText(Long invSlot);
std::string SearchText(Long x, Long y);
std::string PartyText(std::string_view name);
std::string JoinPartyText();
std::string LeavePartyText();
std::string SpellsText();
std::string CastText(Long spellSlot);

// The local player's direction and movement, or its direction alone.
void SendMoveRequest();
void SendFacingUpdate();
void RequestAdjacentMap();
void RequestItemUse(Long invSlot);
void RequestItemDrop(Long invSlot, Long amount);
void RequestPartyInvite(std::string_view name);
void RequestPartyJoin();
void RequestPartyLeave();

// Administration.
std::string WarpMeToText(std::string_view name);
std::string WarpToMeText(std::string_view name);
std::string WarpToText(Long map);
std::string SetSpriteText(Long sprite);
std::string MapRespawnText();
std::string MapReportText();
std::string KickPlayerText(std::string_view name);
std::string BanListText();
std::string BanDestroyText();
std::string BanPlayerText(std::string_view name);
std::string SetAccessText(std::string_view name, Long access);
std::string SetMotdText(std::string_view text);
std::string RequestLocationText();

void AdminWarpSelfToPlayer(std::string_view name);
void AdminSummonPlayer(std::string_view name);
void AdminWarpToMap(Long map);
void AdminSetOwnSprite(Long sprite);
void AdminRespawnMap();
void AdminKickPlayer(std::string_view name);
void AdminRequestBanList();
void AdminClearBanList();
void AdminBanPlayer(std::string_view name);
void AdminSetAccessLevel(std::string_view name, Byte level);
void AdminSetMotd(std::string_view text);
void AdminRequestLocation();

// Editing: the map upload and the four catalogues.
std::string MapDataText(Long mapNum, const MapRecord& map);
std::string RequestEditMapText();
std::string RequestEditItemText();
std::string EditItemText(Long itemNum);
std::string SaveItemText(Long itemNum, const ItemEntry& item);
std::string RequestEditNpcText();
std::string EditNpcText(Long npcNum);
std::string SaveNpcText(Long npcNum, const NpcEntry& npc);
std::string RequestEditShopText();
std::string EditShopText(Long shopNum);
std::string SaveShopText(Long shopNum, const ShopEntry& shop);
std::string RequestEditSpellText();
std::string EditSpellText(Long spellNum);
std::string SaveSpellText(Long spellNum, const SpellEntry& spell);

// CurrentMap, numbered with the local player's map.
void UploadEditedMap();
void EditorRequestMapEdit();
void EditorRequestItemList();
void EditorRequestNpcList();
void EditorRequestShopList();
void EditorRequestSpellList();
// The catalogue entry of that number as the client holds it.
void EditorUploadItem(Long itemNum);
void EditorUploadNpc(Long npcNum);
void EditorUploadShop(Long shopNum);
void EditorUploadSpell(Long spellNum);
