// The server message dispatcher: the chain of names and their handlers.
#include "client/messages/message_dispatch.h"

#include <QPlainTextEdit>
#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

#include "client/messages/account_messages.h"
#include "client/messages/catalogue_messages.h"
#include "client/messages/map_messages.h"
#include "client/messages/message_fields.h"
#include "client/messages/player_messages.h"
#include "client/messages/trade_messages.h"
#include "client/messages/world_messages.h"
#include "client/screens/debug_window.h"
#include "client/view/chat_log.h"
#include "common/ascii_case.h"
#include "common/fixed_text.h"
#include "common/wire.h"

// Routes each server message to its handler. The text is split into fields, the name in field 0 is
// looked up in a fixed table without regard to case, and the handler found there gets all the
// fields. The debug echo comes before the lookup, so names without a handler are listed too. The
// command line is tested anew for every message, so CommandLineText has to be set before the first
// one for the echo to be complete.
std::string CommandLineText;

namespace {

constexpr char DebugSwitch[] = "-debug";

using Handler = void (*)(const MessageFields&);

// Name only views its text, which is fine for the string literals used below because they last as
// long as the program. The chat names share one handler, so a handler may appear in several links.
struct ChainLink {
    std::string_view Name;  // lower case
    Handler Handle;
};

// In the order the names are tested; a name matches one link at most.
constexpr std::array<ChainLink, 53> Chain{{
    {"alertmsg", HandleAlertMsg},
    {"allchars", HandleAllChars},
    {"loginok", HandleLoginOk},
    {"newcharclasses", HandleNewCharClasses},
    {"classesdata", HandleClassesData},
    {"ingame", HandleInGame},
    {"playerinv", HandlePlayerInv},
    {"playerinvupdate", HandlePlayerInvUpdate},
    {"playerworneq", HandlePlayerWornEq},
    {"playerhp", HandlePlayerHP},
    {"playermp", HandlePlayerMP},
    {"playersp", HandlePlayerSP},
    {"playerstats", HandlePlayerStats},
    {"playerdata", HandlePlayerData},
    {"playermove", HandlePlayerMove},
    {"npcmove", HandleNpcMove},
    {"playerdir", HandlePlayerDir},
    {"npcdir", HandleNpcDir},
    {"playerxy", HandlePlayerXY},
    {"attack", HandleAttack},
    {"npcattack", HandleNpcAttack},
    {"checkformap", HandleCheckForMap},
    {"mapdata", HandleMapData},
    {"mapitemdata", HandleMapItemData},
    {"mapnpcdata", HandleMapNpcData},
    {"mapdone", HandleMapDone},
    {"saymsg", HandleChatMessage},
    {"playermsg", HandleChatMessage},
    {"broadcastmsg", HandleChatMessage},
    {"mapmsg", HandleChatMessage},
    {"globalmsg", HandleChatMessage},
    {"adminmsg", HandleChatMessage},
    {"spawnitem", HandleSpawnItem},
    {"itemeditor", HandleItemEditor},
    {"updateitem", HandleUpdateItem},
    {"edititem", HandleEditItem},
    {"spawnnpc", HandleSpawnNpc},
    {"npcdead", HandleNpcDead},
    {"npceditor", HandleNpcEditor},
    {"updatenpc", HandleUpdateNpc},
    {"editnpc", HandleEditNpc},
    {"mapkey", HandleMapKey},
    {"editmap", HandleEditMap},
    {"shopeditor", HandleShopEditor},
    {"updateshop", HandleUpdateShop},
    {"editshop", HandleEditShop},
    {"spelleditor", HandleSpellEditor},
    {"updatespell", HandleUpdateSpell},
    {"editspell", HandleEditSpell},
    {"trade", HandleTrade},
    {"spells", HandleSpells},
    {"weather", HandleWeather},
    {"time", HandleTime},
}};

void EchoToDebugWindow(const std::string& name) {
    DebugWindow& window = frmDebug();
    // A debug window that has been hidden comes back with the next message.
    if (window.isHidden()) {
        window.show();
    }
    AppendTextBoxLine(*window.txtDebug, "((( Processed Packet " + name + " )))", true);
}

}  // namespace

bool DebugSwitchOn() {
    // The whole text must match: " -debug " turns the switch on, while "-debug -x" or "-DEBUG"
    // does not.
    return TrimBlanks(CommandLineText) == DebugSwitch;
}

void DispatchServerMessage(const std::string& message) {
    // The calls to front() below rely on the split giving at least one piece, the name.
    const MessageFields fields = SplitMessage(message);
    if (DebugSwitchOn()) {
        EchoToDebugWindow(fields.front());
    }
    const auto link = std::find_if(Chain.begin(), Chain.end(), [&](const ChainLink& entry) {
        return EqualIgnoringCase(entry.Name, fields.front());
    });
    // The null test matters if the array is declared longer than its list: the links left over
    // have an empty name and no handler, and a message with an empty name would match one of them.
    if (link == Chain.end() || link->Handle == nullptr) {
        return;
    }
    // The handlers check their fields before they change anything; a table's own bound check is
    // the last guard against a message that still names an entry outside it.
    try {
        link->Handle(fields);
    } catch (const std::out_of_range&) {
    }
}
