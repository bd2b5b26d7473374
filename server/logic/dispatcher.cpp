// Request dispatch: name matching, the stage and access gates, and the catalogue that reads each
// request's fields into its handler's variables.
#include "server/logic/dispatcher.h"

#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <string>

#include "server/connections/player_connections.h"
#include "server/connections/slot_tests.h"
#include "server/logic/account_holds.h"
#include "server/logic/account_requests.h"
#include "server/logic/admin_commands.h"
#include "server/logic/awaited_writes.h"
#include "server/logic/catalogue_editing.h"
#include "server/logic/chat.h"
#include "server/logic/combat.h"
#include "server/logic/entry_edits.h"
#include "server/logic/items.h"
#include "server/logic/map_upload.h"
#include "server/logic/movement.h"
#include "server/logic/npc_placement.h"
#include "server/logic/parties.h"
#include "server/logic/password_checks.h"
#include "server/logic/player_info.h"
#include "server/logic/spells.h"
#include "server/logic/stats.h"
#include "server/logic/target_search.h"
#include "server/logic/trade.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Per slot, the requests that wait while its password check runs or its request waits for a held
// account (the request that waits first), or while the write its last request queued is on its way.
std::array<std::deque<std::string>, SlotCount + 1> held;

// The request stopped to run again later, from its first check.
bool SlotRunsAgain(int slot) {
    // A write is left out on purpose: its request has already done its work and only the answer is
    // outstanding, so running it again would queue the write a second time.
    return SlotAwaitsPassword(slot) || SlotAwaitsAccount(slot);
}

// Any of the three waits holds back the slot's later requests; SlotRunsAgain alone decides whether
// the current request is also put back in the queue.
bool SlotWaits(int slot) {
    return SlotRunsAgain(slot) || SlotAwaitsWrite(slot);
}

// The boot reason for a sender below an entry's level when that entry has no BelowAccess of its
// own; SETACCESS gives the other reason through its BelowAccess.
constexpr char AdminCloning[] = "Admin Cloning";
constexpr char PowersNotAvailable[] = "Trying to use powers not available";

using F = const RequestFields&;

// MinAccess is AccessPlayer, so the access gate in Dispatch never applies to these entries; the
// stage alone decides.
constexpr RequestEntry Account(std::string_view name, RequestStage stage, RequestHandler handler) {
    return {name, AccessPlayer, stage, false, handler, nullptr};
}

// Without belowAccess, a sender below the level is booted by Dispatch. Pass one where the sender
// should get something else, as globalmsg and adminmsg do.
constexpr RequestEntry World(std::string_view name, AccessLevel level, RequestHandler handler,
                             RequestHandler belowAccess = nullptr) {
    return {name, level, RequestStage::InWorld, false, handler, belowAccess};
}

// An in-world request that is passed over while the slot awaits a map. It is then dropped, not
// queued: a step sent during that time is never replayed.
constexpr RequestEntry Step(std::string_view name, RequestHandler handler) {
    return {name, AccessPlayer, RequestStage::InWorld, true, handler, nullptr};
}

// Administrators' chat from a player is ignored, but only after its text passed the check that
// every chat request makes first.
template <const char* Reason>
void CheckChatTextOnly(int slot, F f) {
    // The result can be ignored: a failed check has already booted the sender, and after a passed
    // one there is nothing left to do.
    PassesChatTextCheck(slot, f.TextOrEmpty(1), Reason);
}

// Piece 0 of a request is its name, so the fields read here start at 1. The lambdas capture
// nothing, which lets them convert to the plain function pointers of RequestEntry. The array size
// must equal the number of entries: one entry too many does not compile, while a size too large
// leaves entries at the end with an empty name and a null Handler, which an empty request name
// would match.
constexpr std::array<RequestEntry, 61> Catalogue{{
    Account("getclasses", RequestStage::AccountStage, [](int slot, F) { HandleGetClasses(slot); }),
    Account("newaccount", RequestStage::BeforeLogin,
            [](int slot, F f) { HandleNewAccount(slot, f.TextOrEmpty(1), f.TextOrEmpty(2)); }),
    Account("delaccount", RequestStage::BeforeLogin,
            [](int slot, F f) { HandleDelAccount(slot, f.TextOrEmpty(1), f.TextOrEmpty(2)); }),
    Account("login", RequestStage::BeforeLogin,
            [](int slot, F f) {
                // The three version parts go on as optionals, so HandleLogin can tell a missing
                // number from a zero.
                HandleLogin(slot, f.TextOrEmpty(1), f.TextOrEmpty(2), f.Real(3), f.Real(4),
                            f.Real(5));
            }),
    Account("addchar", RequestStage::AfterLogin,
            [](int slot, F f) {
                HandleAddChar(slot, f.TextOrEmpty(1), f.NumberOrZero<Long>(2),
                              f.NumberOrZero<Long>(3), f.NumberOrZero<Long>(4));
            }),
    Account("delchar", RequestStage::AfterLogin,
            [](int slot, F f) { HandleDelChar(slot, f.NumberOrZero<Long>(1)); }),
    Account("usechar", RequestStage::AfterLogin,
            [](int slot, F f) { HandleUseChar(slot, f.NumberOrZero<Long>(1)); }),
    World("saymsg", AccessPlayer, [](int slot, F f) { HandleSayMsg(slot, f.TextOrEmpty(1)); }),
    World("emotemsg", AccessPlayer, [](int slot, F f) { HandleEmoteMsg(slot, f.TextOrEmpty(1)); }),
    World("broadcastmsg", AccessPlayer,
          [](int slot, F f) { HandleBroadcastMsg(slot, f.TextOrEmpty(1)); }),
    World(
        "globalmsg", AccessModerator,
        [](int slot, F f) { HandleGlobalMsg(slot, f.TextOrEmpty(1)); },
        CheckChatTextOnly<GlobalTextModification>),
    World(
        "adminmsg", AccessModerator, [](int slot, F f) { HandleAdminMsg(slot, f.TextOrEmpty(1)); },
        CheckChatTextOnly<AdminTextModification>),
    World("playermsg", AccessPlayer,
          [](int slot, F f) { HandlePlayerMsg(slot, f.Name(1), f.TextOrEmpty(2)); }),
    Step("playermove",
         [](int slot, F f) {
             HandlePlayerMove(slot, f.NumberOrZero<Long>(1), f.NumberOrZero<Long>(2));
         }),
    Step("playerdir", [](int slot, F f) { HandlePlayerDir(slot, f.NumberOrZero<Long>(1)); }),
    World("USEITEM", AccessPlayer,
          [](int slot, F f) { HandleUseItem(slot, f.NumberOrZero<Long>(1)); }),
    World("attack", AccessPlayer, [](int slot, F) { HandleAttack(slot); }),
    World("usestatpoint", AccessPlayer,
          [](int slot, F f) { UseStatPoint(slot, f.NumberOrZero<Long>(1)); }),
    World("playerinforequest", AccessPlayer,
          [](int slot, F f) { HandlePlayerInfoRequest(slot, f.TextOrEmpty(1)); }),
    World("WARPMETO", AccessGameMaster, [](int slot, F f) { HandleWarpMeTo(slot, f.Name(1)); }),
    World("WARPTOME", AccessGameMaster, [](int slot, F f) { HandleWarpToMe(slot, f.Name(1)); }),
    World("WARPTO", AccessGameMaster,
          [](int slot, F f) { HandleWarpTo(slot, f.NumberOrZero<Long>(1)); }),
    World("SETSPRITE", AccessGameMaster,
          [](int slot, F f) { HandleSetSprite(slot, f.NumberOrZero<Long>(1)); }),
    World("getstats", AccessPlayer, [](int slot, F) { SendStatLines(slot); }),
    World("requestnewmap", AccessPlayer,
          [](int slot, F f) { HandleRequestNewMap(slot, f.NumberOrZero<Long>(1)); }),
    World("MAPDATA", AccessGameMaster, [](int slot, F f) { HandleMapData(slot, f.Pieces()); }),
    World("needmap", AccessPlayer, [](int slot, F f) { HandleNeedMap(slot, f.TextOrEmpty(1)); }),
    World("mapgetitem", AccessPlayer, [](int slot, F) { HandleMapGetItem(slot); }),
    World("MAPDROPITEM", AccessPlayer,
          [](int slot, F f) {
              HandleMapDropItem(slot, f.NumberOrZero<Long>(1), f.NumberOrZero<Long>(2));
          }),
    World("MAPRESPAWN", AccessGameMaster, [](int slot, F) { HandleMapRespawn(slot); }),
    World("mapreport", AccessGameMaster, [](int slot, F) { HandleMapReport(slot); }),
    World("KICKPLAYER", AccessModerator, [](int slot, F f) { HandleKickPlayer(slot, f.Name(1)); }),
    World("BANLIST", AccessGameMaster, [](int slot, F) { HandleBanList(slot); }),
    World("BANDESTROY", AccessHeadAdmin, [](int slot, F) { HandleBanDestroy(slot); }),
    World("BANPLAYER", AccessGameMaster, [](int slot, F f) { HandleBanPlayer(slot, f.Name(1)); }),
    World("REQUESTEDITMAP", AccessGameMaster, [](int slot, F) { HandleRequestEditMap(slot); }),
    World("REQUESTEDITITEM", AccessContentEditor, [](int slot, F) { HandleRequestEditItem(slot); }),
    World("EDITITEM", AccessContentEditor,
          [](int slot, F f) { HandleEditItem(slot, f.NumberOrZero<Long>(1)); }),
    World("SAVEITEM", AccessContentEditor,
          [](int slot, F f) { HandleSaveItem(slot, f.NumberOrZero<Long>(1), ReadItemEdit(f)); }),
    World("REQUESTEDITNPC", AccessContentEditor, [](int slot, F) { HandleRequestEditNpc(slot); }),
    World("EDITNPC", AccessContentEditor,
          [](int slot, F f) { HandleEditNpc(slot, f.NumberOrZero<Long>(1)); }),
    World("SAVENPC", AccessContentEditor,
          [](int slot, F f) { HandleSaveNpc(slot, f.NumberOrZero<Long>(1), ReadNpcEdit(f)); }),
    World("REQUESTEDITSHOP", AccessContentEditor, [](int slot, F) { HandleRequestEditShop(slot); }),
    World("EDITSHOP", AccessContentEditor,
          [](int slot, F f) { HandleEditShop(slot, f.NumberOrZero<Long>(1)); }),
    World("SAVESHOP", AccessContentEditor,
          [](int slot, F f) { HandleSaveShop(slot, f.NumberOrZero<Long>(1), ReadShopEdit(f)); }),
    World("REQUESTEDITSPELL", AccessContentEditor,
          [](int slot, F) { HandleRequestEditSpell(slot); }),
    World("EDITSPELL", AccessContentEditor,
          [](int slot, F f) { HandleEditSpell(slot, f.NumberOrZero<Long>(1)); }),
    World("SAVESPELL", AccessContentEditor,
          [](int slot, F f) { HandleSaveSpell(slot, f.NumberOrZero<Long>(1), ReadSpellEdit(f)); }),
    World(
        "SETACCESS", AccessHeadAdmin,
        [](int slot, F f) { HandleSetAccess(slot, f.Name(1), f.NumberOrZero<Long>(2)); },
        [](int slot, F) { BootWithReason(slot, PowersNotAvailable); }),
    World("WHOSONLINE", AccessPlayer, [](int slot, F) { HandleWhosOnline(slot); }),
    World("SETMOTD", AccessGameMaster,
          [](int slot, F f) { HandleSetMotd(slot, f.TextOrEmpty(1)); }),
    World("trade", AccessPlayer, [](int slot, F) { HandleTrade(slot); }),
    World("traderequest", AccessPlayer,
          [](int slot, F f) { HandleTradeRequest(slot, f.NumberOrZero<Long>(1)); }),
    World("fixitem", AccessPlayer,
          [](int slot, F f) { HandleFixItem(slot, f.NumberOrZero<Long>(1)); }),
    World("search", AccessPlayer,
          [](int slot, F f) {
              HandleSearch(slot, f.NumberOrZero<Long>(1), f.NumberOrZero<Long>(2));
          }),
    World("PARTY", AccessPlayer, [](int slot, F f) { HandleParty(slot, f.Name(1)); }),
    World("JOINPARTY", AccessPlayer, [](int slot, F) { HandleJoinParty(slot); }),
    World("LEAVEPARTY", AccessPlayer, [](int slot, F) { HandleLeaveParty(slot); }),
    World("spells", AccessPlayer, [](int slot, F) { HandleSpells(slot); }),
    World("cast", AccessPlayer, [](int slot, F f) { HandleCast(slot, f.NumberOrZero<Long>(1)); }),
    World("REQUESTLOCATION", AccessGameMaster, [](int slot, F) { HandleRequestLocation(slot); }),
}};

// Changes only the 26 ASCII capitals, whatever the locale: 'W' (87) becomes 87 - 65 + 97 = 119,
// 'w'. Digits, signs and bytes above 127 come back as they are.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Piece 0 lower-cased against the catalogue name lower-cased: the same as comparing without
// regard to case, with no allocation per entry.
bool SameName(std::string_view lowered, std::string_view catalogueName) {
    // Equal lengths are required before the loop, which uses one index for both names. It also
    // keeps a prefix from matching: "trade" is not "traderequest".
    if (lowered.size() != catalogueName.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        // Only the catalogue side is lowered here. The caller must have lowered the other name, or
        // a capital in it would never match.
        if (lowered[i] != LowerAscii(catalogueName[i])) {
            return false;
        }
    }
    return true;
}

// Lowers the name once, then goes through the entries in order. The result points into the
// catalogue passed in and is valid only as long as that storage; null means that no entry matches.
const RequestEntry* FindRequest(std::span<const RequestEntry> catalogue, std::string_view name,
                                bool awaitingMap) {
    std::string lowered(name);
    for (char& c : lowered) {
        c = LowerAscii(c);
    }
    for (const RequestEntry& entry : catalogue) {
        // The entry is skipped, not refused, so the search goes on. In the catalogue above no
        // other entry has the name "playermove" or "playerdir", so the search ends in null and
        // Dispatch drops the request.
        if (entry.HeldWhileAwaitingMap && awaitingMap) {
            continue;
        }
        if (SameName(lowered, entry.Name)) {
            return &entry;
        }
    }
    return nullptr;
}

// The stages overlap. A slot that is logged in but not yet in the world passes AccountStage and
// AfterLogin, so it may send "getclasses" and "usechar" but not "login"; once it is in the world,
// only InWorld passes.
bool StageAllows(RequestStage stage, int slot) {
    switch (stage) {
        case RequestStage::AccountStage:
            return !IsSlotInGame(slot);
        case RequestStage::BeforeLogin:
            return !IsSlotInGame(slot) && !IsSlotLoggedIn(slot);
        case RequestStage::AfterLogin:
            return !IsSlotInGame(slot) && IsSlotLoggedIn(slot);
        case RequestStage::InWorld:
            return IsSlotInGame(slot);
    }
    // Reached only by a value outside the four stages; such an entry is refused.
    return false;
}

// Applies the gates in a fixed order: name, stage, access. An unknown name or a wrong stage is
// dropped without an answer, before any access level is read. In the catalogue above only in-world
// entries ask for more than AccessPlayer, so a character's access is read only for a slot that is
// in the world.
void Dispatch(std::span<const RequestEntry> catalogue, int slot, std::string_view message) {
    const RequestFields fields(message);
    const RequestEntry* entry =
        FindRequest(catalogue, fields.Pieces().front(), Accounts[slot].AwaitingMap != 0);
    if (entry == nullptr || !StageAllows(entry->Stage, slot)) {
        return;
    }
    // Levels are compared by order, so a higher level includes the lower ones. A plain player who
    // sends "KICKPLAYER" is booted with AdminCloning, while one who sends "globalmsg" only has the
    // text checked.
    if (entry->MinAccess > AccessPlayer && GetCharAccess(slot) < entry->MinAccess) {
        if (entry->BelowAccess != nullptr) {
            entry->BelowAccess(slot, fields);
        } else {
            BootWithReason(slot, AdminCloning);
        }
        return;
    }
    entry->Handler(slot, fields);
}

}  // namespace

// The span refers to a constant with static storage, so it stays valid for the whole run.
std::span<const RequestEntry> RequestCatalogue() {
    return Catalogue;
}

void DispatchRequest(int slot, std::string_view message) {
    // A slot that the account table does not contain must not index the held queues, so its
    // request runs directly and can never wait.
    if (!Accounts.Contains(slot)) {
        DispatchRequestOver(RequestCatalogue(), slot, message);
        return;
    }
    std::deque<std::string>& waiting = held[static_cast<std::size_t>(slot)];
    // The queue is tested as well as the waits. A wait may be over while older requests are still
    // queued, and a new request that ran at once would overtake them.
    if (SlotWaits(slot) || !waiting.empty()) {
        waiting.emplace_back(message);
        return;
    }
    DispatchRequestOver(RequestCatalogue(), slot, message);
    // True only when the request that just ran stopped for a password check or an account. After a
    // queued write this is false: the request is finished, and only later ones are held.
    if (SlotRunsAgain(slot)) {
        waiting.emplace_front(message);  // runs again, first, when the wait is over
    }
}

// Runs the queue from the front until it is empty or the slot waits again. With "login", A and B
// held, a password result runs "login" first, then A; if A queues a write, the loop stops and B
// stays until that write's outcome calls this again.
void ResumeHeldRequests(int slot) {
    std::deque<std::string>& waiting = held[static_cast<std::size_t>(slot)];
    bool rerun = true;
    while (!waiting.empty() && !SlotWaits(slot)) {
        // Taken out of the queue before it runs. The handler may end the connection, which clears
        // the queue, and the text being read must outlive that.
        const std::string message = std::move(waiting.front());
        waiting.pop_front();
        // Compared after the run to notice that the handler dropped the connection.
        const std::uint32_t dropsBefore = SlotDropCount(slot);
        DispatchRequestOver(RequestCatalogue(), slot, message);
        // Only the first pass discards a result; requests further back in the queue may start
        // password checks of their own.
        if (rerun) {
            // A password result was for this request only (after a write there is none).
            DiscardPasswordResult(slot);
            rerun = false;
        }
        // Tested before the request could be put back, because otherwise a request of the ended
        // connection could stay queued for the slot's next one.
        if (SlotDropCount(slot) != dropsBefore) {
            return;  // what was held went with the connection
        }
        // The request keeps its place ahead of the others. Since the slot now waits, the loop ends
        // here and does not run it again at once.
        if (SlotRunsAgain(slot)) {
            waiting.emplace_front(message);
        }
    }
}

// Has to run when a connection leaves the slot. A queue left behind would make DispatchRequest
// hold the next connection's requests behind the old ones, which would then run in its name. A
// slot outside the table has nothing to forget.
void ForgetHeldRequests(int slot) {
    if (Accounts.Contains(slot)) {
        held[static_cast<std::size_t>(slot)].clear();
        ForgetPasswordWork(slot);
        ForgetAwaitedWrite(slot);
        ForgetAccountWait(slot);
    }
}

// Skips the held queues entirely: the request runs now, even if the slot waits. Holding and
// putting back are left to DispatchRequest and ResumeHeldRequests.
void DispatchRequestOver(std::span<const RequestEntry> catalogue, int slot,
                         std::string_view message) {
    // A table index out of bounds, or any other failure inside a handler, ends this request only;
    // nothing of the request is logged.
    try {
        // Nothing is rolled back when a handler throws: what it changed before that point stays,
        // so a handler should finish its checks before its first change. The callers see a normal
        // return and go on to test the slot's waits.
        Dispatch(catalogue, slot, message);
    } catch (const std::exception&) {
    }
}
