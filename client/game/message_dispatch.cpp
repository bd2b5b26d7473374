// The server message dispatcher: the chain of names and their handlers.
#include "client/game/message_dispatch.h"

#include <QPlainTextEdit>
#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <string_view>

#include "client/game/account_messages.h"
#include "client/game/chat_log.h"
#include "client/game/client_windows.h"
#include "client/game/debug_window.h"
#include "client/game/message_fields.h"
#include "client/game/player_messages.h"
#include "client/game/world_messages.h"
#include "common/fixed_text.h"
#include "common/wire.h"

// Routes each server message to the function that handles it. The message is split into fields,
// the first field is lower-cased and looked up in a fixed table, and the handler found there
// receives all the fields, name included. CommandLineText is shared state that decides whether
// names are also echoed to the debug window; it is read anew for each message, so it has to be set
// before the echo can work.
std::string CommandLineText;

namespace {

constexpr char DebugSwitch[] = "-debug";

using Handler = void (*)(const MessageFields&);

// Name must be written in lower case because it is compared with an already lower-cased name;
// "PlayerXY" here would never match. A null handler makes the dispatcher drop the message just as
// it does an unknown name.
struct ChainLink {
    std::string_view Name;  // lower case
    Handler Handle;         // none yet: the map, NPC, item, door, catalogue and trade messages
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
    {"npcmove", nullptr},
    {"playerdir", HandlePlayerDir},
    {"npcdir", nullptr},
    {"playerxy", HandlePlayerXY},
    {"attack", HandleAttack},
    {"npcattack", nullptr},
    {"checkformap", nullptr},
    {"mapdata", nullptr},
    {"mapitemdata", nullptr},
    {"mapnpcdata", nullptr},
    {"mapdone", nullptr},
    {"saymsg", HandleChatMessage},
    {"playermsg", HandleChatMessage},
    {"broadcastmsg", HandleChatMessage},
    {"mapmsg", HandleChatMessage},
    {"globalmsg", HandleChatMessage},
    {"adminmsg", HandleChatMessage},
    {"spawnitem", nullptr},
    {"itemeditor", nullptr},
    {"updateitem", nullptr},
    {"edititem", nullptr},
    {"spawnnpc", nullptr},
    {"npcdead", nullptr},
    {"npceditor", nullptr},
    {"updatenpc", nullptr},
    {"editnpc", nullptr},
    {"mapkey", nullptr},
    {"editmap", nullptr},
    {"shopeditor", nullptr},
    {"updateshop", nullptr},
    {"editshop", nullptr},
    {"spelleditor", nullptr},
    {"updatespell", nullptr},
    {"editspell", nullptr},
    {"trade", nullptr},
    {"spells", HandleSpells},
    {"weather", HandleWeather},
    {"time", HandleTime},
}};

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // Taking the character as unsigned char matters: std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can become.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

void EchoToDebugWindow(const std::string& name) {
    DebugWindow& window = frmDebug();
    // Brings the window up on the first echo and again after it has been hidden; while it is
    // visible, messages only add lines.
    if (window.isHidden()) {
        window.show();
    }
    AppendTextBoxLine(*window.txtDebug, "((( Processed Packet " + name + " )))", true);
}

}  // namespace

bool DebugSwitchOn() {
    // The switch must be all that remains of the command line after trimming, in this exact case:
    // "-debug x" and "-Debug" both leave it off.
    return TrimBlanks(CommandLineText) == DebugSwitch;
}

void DispatchServerMessage(const std::string& message) {
    // The first field is read without a test, so this relies on SplitMessage returning at least
    // one field, even for an empty message.
    const MessageFields fields = SplitMessage(message);
    // Echoed before the lookup and before lower-casing, so the debug window also lists names
    // without a handler, spelled as the server sent them.
    if (DebugSwitchOn()) {
        EchoToDebugWindow(fields.front());
    }
    const std::string name = LowerCase(fields.front());
    const auto link = std::find_if(Chain.begin(), Chain.end(),
                                   [&](const ChainLink& entry) { return entry.Name == name; });
    if (link == Chain.end() || link->Handle == nullptr) {
        return;
    }
    // The handlers check their fields before they change anything; a table's own bound check is
    // the last guard against a message that still names an entry outside it.
    try {
        // If a handler is stopped by out_of_range, what it changed up to then stays changed, and
        // the next message is handled as usual. Other exceptions pass on to the caller.
        link->Handle(fields);
    } catch (const std::out_of_range&) {
    }
}
