// The chat line: the typed line, its channel prefixes and its commands, tried in order.
#include "client/input/chat_line.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/view/chat_log.h"
#include "client/view/game_window.h"
#include "client/view/inventory_list.h"
#include "client/view/training_dialog.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "common/ascii_case.h"
#include "common/chat_characters.h"
#include "common/game_constants.h"
#include "common/number_text.h"

namespace {

// WriteLines sends these one by one, so an entry is one line of the chat log; the two adjacent
// literals at the end join into a single entry.
constexpr std::array<const char*, 5> HelpLines{
    "Social Commands:",
    "'msghere = Broadcast Message",
    "-msghere = Emote Message",
    "!namehere msghere = Player Message",
    "Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, /trade, /party, /join, "
    "/leave",
};
constexpr std::array<const char*, 4> AdminHelpLines{
    "Social Commands:",
    "\"msghere = Global Admin Message",
    "=msghere = Private Admin Message",
    "Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, /warpto, /setsprite, "
    "/mapreport, /kick, /ban, /edititem, /respawn, /editnpc, /motd, /editshop, /ban, /editspell",
};
constexpr char PrivateMessageUsage[] = "Usage: !playername msghere";
constexpr char PartyUsage[] = "Usage: /party playernamehere";
constexpr char InvalidMapNumber[] = "Invalid map number.";

// What a command leaves in the chat line: RunChatLine empties it on Cleared, while Kept leaves the
// typed text standing so that the player can complete it.
enum class LineAfter { Cleared, Kept };

// The line from its p-th character (counting from 1) to its end; empty past the end.
std::string_view RestFrom(std::string_view line, std::size_t p) {
    // The bounds test keeps substr from throwing on a short line. With "/kick Bob" and p = 7 the
    // result starts at index 6 and is "Bob"; with "/kick" it is empty.
    return p - 1 < line.size() ? line.substr(p - 1) : std::string_view();
}

bool HoldsNonBlank(std::string_view text) {
    return text.find_first_not_of(' ') != std::string_view::npos;
}

// A number typed after a command; nothing when it lies beyond what a request field can carry.
std::optional<Long> TypedNumber(std::string_view text) {
    return ReadNumberAs<Long>(text);
}

void WriteLines(const auto& lines, int color) {
    for (const char* line : lines) {
        AppendChatLine(line, color);
    }
}

// Sends the rest of the line after its one-character prefix when it holds more than blanks.
template <void (*Send)(std::string_view)>
LineAfter SendRestWhenNotBlank(std::string_view line) {
    const std::string_view rest = RestFrom(line, 2);
    // A bare prefix, or one followed by blanks only, sends nothing, yet the line still counts as
    // handled: it is cleared and not said on the map. Otherwise the rest goes out as typed,
    // leading blanks included.
    if (HoldsNonBlank(rest)) {
        Send(rest);
    }
    return LineAfter::Cleared;
}

LineAfter PrivateMessage(std::string_view line) {
    const std::string_view rest = RestFrom(line, 2);
    const std::size_t blank = rest.find(' ');
    // The first blank parts the name from the message. "!Bob" has none and "!Bob " has nothing
    // after it, so both get the usage line.
    if (blank == std::string_view::npos || blank + 1 == rest.size()) {
        AppendChatLine(PrivateMessageUsage, ColorRed);
    } else {
        // The message is the first argument and the name the second, the reverse of the typed
        // order: "!Bob hi there" passes "hi there", then "Bob".
        SendPrivateMessage(rest.substr(blank + 1), rest.substr(0, blank));
    }
    return LineAfter::Cleared;
}

LineAfter WarpToMap(std::string_view line) {
    if (line.size() > 8) {
        // A number that can't be read becomes 0, which lies below the first map number, 1, and so
        // draws the same complaint as a map past MapCount.
        const Long map = TypedNumber(RestFrom(line, 8)).value_or(0);
        if (map < 1 || map > MapCount) {
            AppendChatLine(InvalidMapNumber, ColorRed);
        } else {
            AdminWarpToMap(map);
        }
    }
    return LineAfter::Cleared;
}

LineAfter SetAccess(std::string_view line) {
    // A line of 12 characters or fewer names nobody: no request.
    if (line.size() > 12) {
        // The level is the single character at index 11 and the name starts at index 13:
        // "/setaccess 3 Bob" gives level 3 and "Bob". An unreadable level counts as 0, and a
        // single digit always fits a Byte.
        const Long level = TypedNumber(line.substr(11, 1)).value_or(0);
        AdminSetAccessLevel(RestFrom(line, 14), static_cast<Byte>(level));
    }
    return LineAfter::Cleared;
}

LineAfter OpenMapEditor(std::string_view) {
    // The window takes the editor's width as soon as the command is typed, without waiting for an
    // answer to the request.
    frmVelmar().setFixedWidth(MapEditorWindowWidth);
    EditorRequestMapEdit();
    return LineAfter::Cleared;
}

LineAfter ShowInventory(std::string_view) {
    // The list is filled before the panel is shown, so the panel doesn't open on old contents.
    FillInventoryList();
    frmVelmar().picInv->show();
    return LineAfter::Cleared;
}

// One row of the command table. run receives the whole line, prefix included, so the character
// positions in the handlers count from the start of the line and must change along with the
// prefix.
struct ChatCommand {
    std::string_view prefix;  // lower case, unless exactCase
    bool exactCase;
    int minAccess;
    LineAfter (*run)(std::string_view line);
};

constexpr bool AnyCase = false;
// With ExactCase only the spelling in the table matches: "/Respawn" fits no row and is said on the
// map like ordinary text.
constexpr bool ExactCase = true;

// Tried in order; the first whose prefix begins the line runs. A row above the player's access
// level is passed over, so such a command falls through to be said on the map.
constexpr ChatCommand Commands[] = {
    {"'", ExactCase, AccessPlayer, SendRestWhenNotBlank<SendBroadcastMessage>},
    {"-", ExactCase, AccessPlayer, SendRestWhenNotBlank<SendEmoteMessage>},
    {"!", ExactCase, AccessPlayer, PrivateMessage},
    {"/help", AnyCase, AccessPlayer,
     [](std::string_view) {
         WriteLines(HelpLines, ColorMagenta);
         return LineAfter::Cleared;
     }},
    {"/info", AnyCase, AccessPlayer,
     [](std::string_view line) {
         SendToServer(PlayerInfoRequestText(RestFrom(line, 6)));
         return LineAfter::Cleared;
     }},
    {"/who", AnyCase, AccessPlayer,
     [](std::string_view) {
         RequestOnlineList();
         return LineAfter::Cleared;
     }},
    {"/fps", AnyCase, AccessPlayer,
     [](std::string_view) {
         AppendChatLine("FPS: " + NumberText(FramesPerSecond), ColorLightMagenta);
         return LineAfter::Cleared;
     }},
    {"/inv", AnyCase, AccessPlayer, ShowInventory},
    {"/stats", AnyCase, AccessPlayer,
     [](std::string_view) {
         SendToServer(GetStatsText());
         return LineAfter::Cleared;
     }},
    {"/train", AnyCase, AccessPlayer,
     [](std::string_view) {
         ShowTrainingDialog();
         return LineAfter::Cleared;
     }},
    {"/trade", AnyCase, AccessPlayer,
     [](std::string_view) {
         SendToServer(TradeText());
         return LineAfter::Cleared;
     }},
    {"/party", AnyCase, AccessPlayer,
     [](std::string_view line) {
         // The name starts at character 8, so "/party " with its 7 characters gets the usage line,
         // while "/party Bob" invites "Bob".
         if (line.size() < 8) {
             AppendChatLine(PartyUsage, ColorRed);
         } else {
             RequestPartyInvite(RestFrom(line, 8));
         }
         return LineAfter::Cleared;
     }},
    {"/join", AnyCase, AccessPlayer,
     [](std::string_view) {
         RequestPartyJoin();
         return LineAfter::Cleared;
     }},
    {"/leave", AnyCase, AccessPlayer,
     [](std::string_view) {
         RequestPartyLeave();
         return LineAfter::Cleared;
     }},
    {"/admin", AnyCase, AccessModerator,
     [](std::string_view) {
         // The list is written whole, not filtered by the player's level.
         WriteLines(AdminHelpLines, ColorMagenta);
         return LineAfter::Cleared;
     }},
    {"/kick", AnyCase, AccessModerator,
     [](std::string_view line) {
         // "/kick " has 6 characters and names nobody; it is cleared without a request or a
         // message.
         if (line.size() > 6) {
             AdminKickPlayer(RestFrom(line, 7));
         }
         return LineAfter::Cleared;
     }},
    {"\"", ExactCase, AccessModerator, SendRestWhenNotBlank<SendGlobalAdminMessage>},
    {"=", ExactCase, AccessModerator, SendRestWhenNotBlank<SendAdminChannelMessage>},
    {"/loc", AnyCase, AccessGameMaster,
     [](std::string_view) {
         AdminRequestLocation();
         return LineAfter::Cleared;
     }},
    {"/mapeditor", AnyCase, AccessGameMaster, OpenMapEditor},
    {"/warpmeto", AnyCase, AccessGameMaster,
     [](std::string_view line) {
         if (line.size() > 10) {
             AdminWarpSelfToPlayer(RestFrom(line, 10));
         }
         return LineAfter::Cleared;
     }},
    {"/warptome", AnyCase, AccessGameMaster,
     [](std::string_view line) {
         // This row has to stand before /warpto, which is also a prefix of "/warptome"; after it,
         // such a line would end up in WarpToMap.
         if (line.size() > 10) {
             AdminSummonPlayer(RestFrom(line, 10));
         }
         return LineAfter::Cleared;
     }},
    {"/warpto", AnyCase, AccessGameMaster, WarpToMap},
    {"/setsprite", AnyCase, AccessGameMaster,
     [](std::string_view line) {
         if (line.size() > 11) {
             // Unlike in WarpToMap, a number that can't be read is dropped without a message, and
             // no request is sent.
             if (const auto sprite = TypedNumber(RestFrom(line, 12))) {
                 AdminSetOwnSprite(*sprite);
             }
         }
         return LineAfter::Cleared;
     }},
    {"/mapreport", AnyCase, AccessGameMaster,
     [](std::string_view) {
         SendToServer(MapReportText());
         return LineAfter::Cleared;
     }},
    {"/respawn", ExactCase, AccessGameMaster,
     [](std::string_view) {
         AdminRespawnMap();
         return LineAfter::Cleared;
     }},
    {"/motd", ExactCase, AccessGameMaster,
     [](std::string_view line) {
         // A text of blanks only is not sent, so this command can't blank out the message.
         if (line.size() > 6 && HoldsNonBlank(RestFrom(line, 7))) {
             AdminSetMotd(RestFrom(line, 7));
         }
         return LineAfter::Cleared;
     }},
    {"/banlist", ExactCase, AccessGameMaster,
     [](std::string_view) {
         // This row has to stand before /ban: the first match runs, and "/banlist" tried there
         // would pass "ist" to AdminBanPlayer as a name.
         AdminRequestBanList();
         return LineAfter::Cleared;
     }},
    {"/ban", AnyCase, AccessGameMaster,
     [](std::string_view line) {
         if (line.size() < 6) {
             // The line is too short to hold a name after "/ban ", so it stays in the chat box,
             // ready for the name to be added.
             return LineAfter::Kept;
         }
         AdminBanPlayer(RestFrom(line, 6));
         return LineAfter::Cleared;
     }},
    {"/edititem", ExactCase, AccessContentEditor,
     [](std::string_view) {
         EditorRequestItemList();
         return LineAfter::Cleared;
     }},
    {"/editnpc", ExactCase, AccessContentEditor,
     [](std::string_view) {
         EditorRequestNpcList();
         return LineAfter::Cleared;
     }},
    {"/editshop", ExactCase, AccessContentEditor,
     [](std::string_view) {
         EditorRequestShopList();
         return LineAfter::Cleared;
     }},
    {"/editspell", ExactCase, AccessContentEditor,
     [](std::string_view) {
         EditorRequestSpellList();
         return LineAfter::Cleared;
     }},
    {"/setaccess", AnyCase, AccessHeadAdmin, SetAccess},
    {"/destroybanlist", AnyCase, AccessHeadAdmin,
     [](std::string_view) {
         AdminClearBanList();
         return LineAfter::Cleared;
     }},
};

// Only the start of the line is compared, with no check for a blank or an end after the prefix:
// "/helpme" runs /help. A new command whose name extends an existing one therefore belongs above
// it in the table.
bool Begins(std::string_view line, const ChatCommand& command) {
    if (line.size() < command.prefix.size()) {
        return false;
    }
    const std::string_view start = line.substr(0, command.prefix.size());
    return command.exactCase ? start == command.prefix : EqualIgnoringCase(start, command.prefix);
}

// Before the server has named the local player's slot, the player counts as level 0.
int LocalAccess() {
    // LocalPlayerIndex is used to look up the access only once the slot is known.
    if (!LocalPlayerKnown()) {
        return AccessPlayer;
    }
    return ReadPlayerAccess(LocalPlayerIndex);
}

// Enter ends here: the first fitting row handles the line, and a line that fits none is said on
// the map.
void RunChatLine() {
    // The commands may open windows whose loops run nested; they work on the line as it was.
    const std::string line = ChatInput;
    const int access = LocalAccess();
    for (const ChatCommand& command : Commands) {
        if (command.minAccess <= access && Begins(line, command)) {
            // ClearChatLine runs after the command has returned, so it also removes anything typed
            // while a window opened by the command was running.
            if (command.run(line) == LineAfter::Cleared) {
                ClearChatLine();
            }
            return;
        }
    }
    // A blank line sends nothing but is emptied all the same, so stray blanks don't pile up in
    // front of the next message.
    if (HoldsNonBlank(line)) {
        SendSayMessage(line);
    }
    ClearChatLine();
}

}  // namespace

void OnChatKey(int keyAscii) {
    if (keyAscii == KeyAsciiEnter) {
        RunChatLine();
    } else if (keyAscii == KeyAsciiBackspace) {
        // pop_back on an empty string is undefined, so Backspace on an empty line must do nothing.
        if (!ChatInput.empty()) {
            ChatInput.pop_back();
        }
    } else if (IsChatCharacter(keyAscii)) {
        // The cast loses nothing, because IsChatCharacter lets through only codes that fit a char.
        ChatInput.push_back(static_cast<char>(keyAscii));
    }
}

void KeepOnlyChatCharacters(QLineEdit& box) {
    // The box is also the connection's context object, so the connection ends with it and the
    // captured reference can't outlive it.
    QObject::connect(&box, &QLineEdit::textChanged, &box, [&box](const QString& text) {
        QString kept;
        int caret = box.cursorPosition();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (IsChatCharacter(text[i].unicode())) {
                kept.push_back(text[i]);
            } else if (i < box.cursorPosition()) {
                // Each character dropped to the left of the caret moves it back by one: "aéb" with
                // the caret at 2 becomes "ab" with the caret at 1.
                --caret;
            }
        }
        // Characters are only ever left out, never replaced, so equal lengths mean equal texts.
        // This also ends the nested call that setText causes.
        if (kept.size() != text.size()) {
            box.setText(kept);  // changes the text again, to one that passes
            // setText puts the caret at the end of the text, so the corrected position has to be
            // set after it.
            box.setCursorPosition(caret);
        }
    });
}

void ClearChatLine() {
    // ChatInput and the box each hold their own copy of the line; emptying only one would leave
    // the screen and the line that Enter runs at odds.
    ChatInput.clear();
    frmVelmar().txtMyChat->clear();
}

int KeyAsciiOf(const QKeyEvent& event) {
    // Both Enter keys and Backspace are told by key, before the text is looked at, so their codes
    // don't depend on the text the event carries.
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyAsciiEnter;
        case Qt::Key_Backspace:
            return KeyAsciiBackspace;
        default:
            break;
    }
    const QString text = event.text();
    // Keys that type nothing, such as the arrows, have empty text and yield 0. A Latin-1 character
    // such as é does return its code, 233, but OnChatKey then ignores it.
    if (text.size() != 1 || text.front().unicode() > 0xff) {
        return 0;
    }
    return text.front().unicode();
}
