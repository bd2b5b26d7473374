// The chat line: each typed line against the request it sends, the lines it writes into the chat
// log and whether it stays in the chat box; the keys that edit it; the window's key preview.
#include "client/input/chat_line.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <string>
#include <utility>
#include <vector>

#include "client/support/dialog_fixture.h"
#include "client/view/chat_log.h"
#include "client/view/game_window.h"

namespace {

using LogLine = std::pair<std::string, int>;  // text and colour

// The chat log's lines after its empty first one, each with the colour it is written in.
std::vector<LogLine> ChatLogLines() {
    const QTextDocument& log = *frmVelmar().txtChat->document();
    std::vector<LogLine> lines;
    // A cleared log still holds one empty block, so starting at the second yields no lines when
    // nothing was written. The blocks keep their order, and the comparisons with expected lines
    // depend on it.
    for (QTextBlock block = log.begin().next(); block.isValid(); block = block.next()) {
        // The first fragment's colour stands for the whole line; a colour change further along
        // would go unseen.
        const QColor colour = block.begin().fragment().charFormat().foreground().color();
        // Stays -1 when the colour matches none of the 16 entries; no expected line uses -1, so a
        // stray colour fails the comparison.
        int color = -1;
        for (int c = 0; c < 16; ++c) {
            if (ChatLogColor(c) == colour) {
                color = c;
            }
        }
        lines.emplace_back(block.text().toStdString(), color);
    }
    return lines;
}

// Feeds characters straight to the chat line's key handler, so most cases need neither a shown
// window nor keyboard focus.
class ChatLine : public LinkedGameTest {
  protected:
    void SetUp() override {
        LinkedGameTest::SetUp();
        // The typed line is global and outlives a test, so text left in it would run into the next
        // line typed.
        ChatInput.clear();
    }

    // Types the line key by key into an empty chat line, presses Enter and returns what reached
    // the server.
    std::string Enter(const std::string& line, int access) {
        // Has to be set before Enter is handled, because the outcome depends on it: "/kick bob" is
        // said as chat at access 0 but becomes a KICKPLAYER request at access 1.
        KnownPlayers[3].Access = static_cast<Byte>(access);
        // Line, log and received bytes are all emptied, so each call shows the effect of one line
        // only. Without this, "/ban", which stays in the chat box, would be glued to the front of
        // the next case.
        ChatInput.clear();
        frmVelmar().txtChat->clear();
        server.ClearReceived();
        for (char c : line) {
            // Plain char may be signed; without the cast, a byte above 127 would reach the handler
            // as a negative key.
            OnChatKey(static_cast<unsigned char>(c));
        }
        OnChatKey(KeyAsciiEnter);
        return SentSoFar();
    }
};

// One typed line and everything it may change. With both sent and written empty and kept false,
// the line is expected to vanish silently, as "/kick" without a name does.
struct Case {
    int access;
    std::string typed;
    std::string sent;  // the request bytes; empty when nothing is sent
    std::vector<LogLine> written = {};
    bool kept = false;  // the line stays in the chat box
};

TEST_F(ChatLine, EachTypedLineSendsItsRequestOrWritesItsLocalLines) {
    const std::vector<LogLine> help{
        {"Social Commands:", 5},
        {"'msghere = Broadcast Message", 5},
        {"-msghere = Emote Message", 5},
        {"!namehere msghere = Player Message", 5},
        {"Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, /trade, /party, "
         "/join, /leave",
         5}};
    const std::vector<LogLine> adminHelp{
        {"Social Commands:", 5},
        {"\"msghere = Global Admin Message", 5},
        {"=msghere = Private Admin Message", 5},
        {"Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, /warpto, "
         "/setsprite, /mapreport, /kick, /ban, /edititem, /respawn, /editnpc, /motd, /editshop, "
         "/ban, /editspell",
         5}};
    const LogLine privateUsage{"Usage: !playername msghere", 4};
    const LogLine partyUsage{"Usage: /party playernamehere", 4};
    const LogLine invalidMap{"Invalid map number.", 4};
    // Fixed here so that the "/fps" row can expect the exact text "FPS: 19".
    FramesPerSecond = 19;

    // Rows pin matching details as well as requests. "/whoever" still counts as /who, and "/HeLp"
    // works in any case, while "/Respawn" is said as chat. "/info bob" keeps the space before the
    // name, but "/party bob" drops it. For /warpto, 1000 is accepted, 2.5 becomes 2, and 0, 1001
    // and "x1" only write the error line.
    const std::vector<Case> cases{
        // Channels and commands for everyone.
        {0, "  hello there  ", W("saymsg|  hello there  |")},
        {0, "   ", ""},
        {0, "", ""},
        {0, "'anyone around?", W("broadcastmsg|anyone around?|")},
        {0, "'   ", ""},
        {0, "-waves", W("emotemsg|waves|")},
        {0, "- ", ""},
        {0, "!bob hi there", W("playermsg|bob|hi there|")},
        {0, "! hi", W("playermsg||hi|")},
        {0, "!bob", "", {privateUsage}},
        {0, "!bob ", "", {privateUsage}},
        {0, "/HeLp", "", help},
        {0, "/info bob", W("playerinforequest| bob|")},
        {0, "/info", W("playerinforequest||")},
        {0, "/whoever", W("WHOSONLINE|")},
        {0, "/fps", "", {{"FPS: 19", 13}}},
        {0, "/STATS", W("getstats|")},
        {0, "/trade", W("trade|")},
        {0, "/party ", "", {partyUsage}},
        {0, "/party bob", W("PARTY|bob|")},
        {0, "/join", W("JOINPARTY|")},
        {0, "/leave", W("LEAVEPARTY|")},
        // Staff prefixes and commands below their level are said as typed.
        {0, "/admin", W("saymsg|/admin|")},
        {0, "\"hi all", W("saymsg|\"hi all|")},
        {0, "=psst", W("saymsg|=psst|")},
        {0, "/kick bob", W("saymsg|/kick bob|")},
        {1, "/loc", W("saymsg|/loc|")},
        {2, "/edititem", W("saymsg|/edititem|")},
        {3, "/setaccess 4 bob", W("saymsg|/setaccess 4 bob|")},
        {0, "/nosuchcommand", W("saymsg|/nosuchcommand|")},
        // Moderators.
        {1, "/ADMIN", "", adminHelp},
        {1, "/kick bob", W("KICKPLAYER|bob|")},
        {1, "/kick", ""},
        {1, "\"hi all", W("globalmsg|hi all|")},
        {1, "\"  ", ""},
        {1, "=psst", W("adminmsg|psst|")},
        {1, "'still a broadcast", W("broadcastmsg|still a broadcast|")},
        // Game masters.
        {2, "/loc", W("REQUESTLOCATION|")},
        {2, "/warpmeto bob", W("WARPMETO| bob|")},
        {2, "/warptome bob", W("WARPTOME| bob|")},
        {2, "/warpmeto", ""},
        {2, "/warpto 1000", W("WARPTO|1000|")},
        {2, "/warpto 2.5", W("WARPTO|2|")},
        {2, "/warpto 1001", "", {invalidMap}},
        {2, "/warpto 0", "", {invalidMap}},
        {2, "/warpto x1", "", {invalidMap}},
        {2, "/warpto 99999999999", "", {invalidMap}},
        {2, "/warpto", ""},
        {2, "/setsprite 12", W("SETSPRITE|12|")},
        {2, "/setsprite", ""},
        {2, "/MapReport", W("mapreport|")},
        {2, "/respawn", W("MAPRESPAWN|")},
        {2, "/Respawn", W("saymsg|/Respawn|")},
        {2, "/motd  Welcome!", W("SETMOTD| Welcome!|")},
        {2, "/motd   ", ""},
        {2, "/banlist", W("BANLIST|")},
        {2, "/BANLIST", W("BANPLAYER|IST|")},
        {2, "/ban bob", W("BANPLAYER|bob|")},
        {2, "/ban", "", {}, true},
        {2, "/ban ", "", {}, true},
        // Content editors and head administrators.
        {3, "/edititem", W("REQUESTEDITITEM|")},
        {3, "/editnpc", W("REQUESTEDITNPC|")},
        {3, "/editshop", W("REQUESTEDITSHOP|")},
        {3, "/editspell", W("REQUESTEDITSPELL|")},
        {3, "/EditItem", W("saymsg|/EditItem|")},
        {4, "/setaccess 3 bob", W("SETACCESS|bob|3|")},
        {4, "/SetAccess x bob", W("SETACCESS|bob|0|")},
        {4, "/setaccess 3", ""},
        {4, "/destroybanlist", W("BANDESTROY|")},
    };
    for (const Case& c : cases) {
        // All rows share the same three checks, so the trace is what tells which row failed.
        SCOPED_TRACE("access " + std::to_string(c.access) + ": " + c.typed);
        // Must come first: the two checks below read the log and chat line that this call leaves
        // behind.
        EXPECT_EQ(Enter(c.typed, c.access), c.sent);
        EXPECT_EQ(ChatLogLines(), c.written);
        EXPECT_EQ(ChatInput, c.kept ? c.typed : "");
    }
}

TEST_F(ChatLine, InventoryAndMapEditorCommandsOpenTheirPanels) {
    EXPECT_EQ(Enter("/inventory", 0), "");
    // isHidden reads the panel's own state, whereas isVisible would also require the game window
    // to be shown.
    EXPECT_FALSE(frmVelmar().picInv->isHidden());
    EXPECT_EQ(frmVelmar().lstInv->count(), 50);

    EXPECT_EQ(Enter("/mapeditor", 2), W("REQUESTEDITMAP|"));
    EXPECT_EQ(frmVelmar().width(), MapEditorWindowWidth);
}

TEST_F(ChatLine, KeysEditTheLine) {
    OnChatKey(KeyAsciiBackspace);  // nothing to take off
    EXPECT_EQ(ChatInput, "");
    // Traced through: "h", "hi", four codes that add nothing, "hix", then backspace gives "hi"
    // again. The int{} wrappers give the list a single element type, which the loop needs.
    for (int key : {int{'h'}, int{'i'}, 0x7f, 0xe9, 9, 27, int{'x'}, KeyAsciiBackspace}) {
        OnChatKey(key);
    }
    EXPECT_EQ(ChatInput, "hi");
}

TEST_F(ChatLine, TheGameWindowPreviewsEveryKeyTypedIntoTheChatBox) {
    GameWindow& window = frmVelmar();
    window.show();
    window.txtMyChat->setFocus();
    QTest::keyClicks(window.txtMyChat, "hi");
    // A key handled both by the window's preview and by the box would give "hhii" here.
    EXPECT_EQ(ChatInput, "hi");
    EXPECT_EQ(window.txtMyChat->text(), QStringLiteral("hi"));

    // Leaves only what Return causes for the check on sent bytes.
    server.ClearReceived();
    QTest::keyClick(window.txtMyChat, Qt::Key_Return);
    EXPECT_EQ(SentSoFar(), W("saymsg|hi|"));
    EXPECT_EQ(ChatInput, "");
    EXPECT_EQ(window.txtMyChat->text(), QString());

    // The view takes no keys, so each travels on to the window; it is still counted once.
    window.picScreen->setFocusPolicy(Qt::StrongFocus);
    window.picScreen->setFocus();
    QTest::keyClicks(window.picScreen, "ab");
    // The line was emptied by Return above, so exactly "ab" shows that each key arrived and none
    // was counted twice.
    EXPECT_EQ(ChatInput, "ab");
}

}  // namespace
