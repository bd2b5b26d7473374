// Request dispatch: name matching, the stage gate, the access gate with its exceptions, and a
// handler that fails.
#include "server/logic/dispatcher.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/support/fake_transport.h"
#include "server/support/slot_world.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// The requests in dispatch order, with their least access level and stage, as the client knows
// them.
struct ExpectedRequest {
    // Spelled as in the real catalogue, capitals included: the catalogue test compares the text
    // exactly, although dispatch ignores case.
    const char* name;
    // The level that is just enough; a sender one below it is refused.
    int level;
    RequestStage stage;
};

// AccountStage admits a slot both before and after login, but no longer once its character is in
// the world.
constexpr RequestStage Acc = RequestStage::AccountStage;
constexpr RequestStage Before = RequestStage::BeforeLogin;
constexpr RequestStage After = RequestStage::AfterLogin;
constexpr RequestStage World = RequestStage::InWorld;

// The order is compared entry by entry, so a request added, moved or removed in the catalogue
// needs the same change here. Other tests walk this table too, so a new row is also tried at its
// least level and, with few exceptions, one below it.
const ExpectedRequest Requests[] = {
    {"getclasses", 0, Acc},
    {"newaccount", 0, Before},
    {"delaccount", 0, Before},
    {"login", 0, Before},
    {"addchar", 0, After},
    {"delchar", 0, After},
    {"usechar", 0, After},
    {"saymsg", 0, World},
    {"emotemsg", 0, World},
    {"broadcastmsg", 0, World},
    {"globalmsg", 1, World},
    {"adminmsg", 1, World},
    {"playermsg", 0, World},
    {"playermove", 0, World},
    {"playerdir", 0, World},
    {"USEITEM", 0, World},
    {"attack", 0, World},
    {"usestatpoint", 0, World},
    {"playerinforequest", 0, World},
    {"WARPMETO", 2, World},
    {"WARPTOME", 2, World},
    {"WARPTO", 2, World},
    {"SETSPRITE", 2, World},
    {"getstats", 0, World},
    {"requestnewmap", 0, World},
    {"MAPDATA", 2, World},
    {"needmap", 0, World},
    {"mapgetitem", 0, World},
    {"MAPDROPITEM", 0, World},
    {"MAPRESPAWN", 2, World},
    {"mapreport", 2, World},
    {"KICKPLAYER", 1, World},
    {"BANLIST", 2, World},
    {"BANDESTROY", 4, World},
    {"BANPLAYER", 2, World},
    {"REQUESTEDITMAP", 2, World},
    {"REQUESTEDITITEM", 3, World},
    {"EDITITEM", 3, World},
    {"SAVEITEM", 3, World},
    {"REQUESTEDITNPC", 3, World},
    {"EDITNPC", 3, World},
    {"SAVENPC", 3, World},
    {"REQUESTEDITSHOP", 3, World},
    {"EDITSHOP", 3, World},
    {"SAVESHOP", 3, World},
    {"REQUESTEDITSPELL", 3, World},
    {"EDITSPELL", 3, World},
    {"SAVESPELL", 3, World},
    {"SETACCESS", 4, World},
    {"WHOSONLINE", 0, World},
    {"SETMOTD", 2, World},
    {"trade", 0, World},
    {"traderequest", 0, World},
    {"fixitem", 0, World},
    {"search", 0, World},
    {"PARTY", 0, World},
    {"JOINPARTY", 0, World},
    {"LEAVEPARTY", 0, World},
    {"spells", 0, World},
    {"cast", 0, World},
    {"REQUESTLOCATION", 2, World},
};

// A request as the client writes it: name and fields, each followed by the separator.
std::string Request(std::string_view name, std::initializer_list<std::string_view> fields = {}) {
    std::string text(name);
    // The separator closes each piece instead of standing between two, so splitting leaves an
    // empty piece at the end: a name without fields still yields two pieces.
    text.push_back(FieldSeparator);
    for (std::string_view field : fields) {
        text.append(field);
        text.push_back(FieldSeparator);
    }
    return text;
}

struct Call {
    int slot;
    // A copy that tests read after the dispatch has returned, when the temporary request text is
    // gone, so it must not depend on that text.
    RequestFields fields;
};
// Kept outside the fixture because Record is a plain function with no fixture to write to.
// StartAfresh empties it, or the calls of one case would count in the next.
std::vector<Call> calls;

void Record(int slot, const RequestFields& fields) {
    calls.push_back({slot, fields});
}

// The real catalogue, names, levels, stages and below-level answers, with every handler replaced
// by one that records what reached it.
std::vector<RequestEntry> RecordingCatalogue() {
    // Works on a copy, so the real catalogue behind DispatchRequest keeps its own handlers.
    std::vector<RequestEntry> entries(RequestCatalogue().begin(), RequestCatalogue().end());
    for (RequestEntry& entry : entries) {
        entry.Handler = Record;
    }
    return entries;
}

// The real gates run over a table whose handlers only record, so a test sees whether a request got
// through without any effect of the game itself. Refusals show in the transport, as messages sent
// or connections closed.
class Dispatcher : public SlotWorldBase {
  protected:
    void SetUp() override { StartAfresh(); }

    // Empty slots, nothing connected, sent or recorded: each case of a table starts from here.
    void StartAfresh() {
        Classes.Resize(3);
        // Slots count from 1 up to and including SlotCount.
        for (int slot = 1; slot <= SlotCount; ++slot) {
            ResetSlot(slot);
        }
        // The records are emptied after the slots are reset, so nothing a reset might send stays
        // in them.
        transport.connected.clear();
        transport.sent.clear();
        transport.closed.clear();
        calls.clear();
    }

    void Connect(int slot) { transport.Connect(slot); }
    void LogIn(int slot) {
        Connect(slot);
        // A login name while InGame is still false is what puts the slot in the stage after login.
        Accounts[slot].Login = "tester";
    }
    // Builds on LogIn, so the slot is connected, logged in and playing character 1. The access
    // level belongs to the character and not to the account, so it has to be set on the one that
    // CharNum selects.
    void PutInWorld(int slot, int access) {
        LogIn(slot);
        AccountRecord& account = Accounts[slot];
        account.CharNum = 1;
        account.Chars[1].Name = "Hero";
        account.Chars[1].Access = static_cast<Byte>(access);
        account.InGame = true;
    }

    void Dispatch(int slot, const std::string& message) {
        DispatchRequestOver(catalogue, slot, message);
    }

    // The names of the requests whose handlers ran, lower-cased as the dispatcher saw them.
    std::vector<std::string> HandledNames() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            // The first piece is the name in the sender's own spelling: "SaYmSg" comes back as
            // "SaYmSg".
            names.push_back(call.fields.Pieces().front());
        }
        return names;
    }

    bool Closed(int slot) const {
        return std::find(transport.closed.begin(), transport.closed.end(), slot) !=
               transport.closed.end();
    }
    std::string AllSentTo(int slot) {
        // Joined into one text, so a test can look for a phrase without knowing which message
        // carries it or in what order they came.
        std::string all;
        for (const std::string& message : transport.sent[slot]) {
            all += message;
        }
        return all;
    }

    FakeTransport transport;
    std::vector<RequestEntry> catalogue = RecordingCatalogue();
};

TEST_F(Dispatcher, CatalogueListsTheRequestsInDispatchOrder) {
    const auto entries = RequestCatalogue();
    // Stops the test on a different count, because the loop indexes both tables with the same
    // number.
    ASSERT_EQ(entries.size(), std::size(Requests));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(Requests[i].name);
        EXPECT_EQ(entries[i].Name, Requests[i].name);
        EXPECT_EQ(entries[i].MinAccess, Requests[i].level);
        EXPECT_EQ(entries[i].Stage, Requests[i].stage);
        // Only steps and turns are held back during a map transfer. Holding any other request
        // would change what a player can do while the map loads.
        EXPECT_EQ(entries[i].HeldWhileAwaitingMap,
                  entries[i].Name == "playermove" || entries[i].Name == "playerdir");
        EXPECT_NE(entries[i].Handler, nullptr);
    }
}

TEST_F(Dispatcher, EveryRequestReachesItsHandlerInItsStageAtItsLeastLevel) {
    for (const ExpectedRequest& request : Requests) {
        SCOPED_TRACE(request.name);
        StartAfresh();
        if (request.stage == World) {
            PutInWorld(1, request.level);
        } else if (request.stage == After) {
            LogIn(1);
        } else {
            // A slot that is merely connected serves both remaining stages, since getclasses is
            // admitted before login as well.
            Connect(1);
        }
        Dispatch(1, Request(request.name, {"1"}));
        // Stops here if nothing arrived, as the next checks read the first call.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].slot, 1);
        EXPECT_EQ(calls[0].fields.Pieces().front(), request.name);
        EXPECT_FALSE(Closed(1));
    }
}

TEST_F(Dispatcher, NamesMatchWithoutRegardToCaseButExactly) {
    PutInWorld(1, 0);
    Dispatch(1, Request("SaYmSg", {"hello"}));
    Dispatch(1, Request("SAYMSG", {"hello"}));
    EXPECT_EQ(HandledNames(), (std::vector<std::string>{"SaYmSg", "SAYMSG"}));

    calls.clear();
    // Longer, shorter, padded with blanks, ending in a control character or empty: none of these
    // near misses may reach a handler. An unknown name is dropped in silence and does not cost the
    // sender the connection.
    for (const char* name : {"saymsgX", "saymsg ", " saymsg", "saymsg\x01", "say", "top", ""}) {
        Dispatch(1, Request(name, {"hello"}));
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(transport.sent[1].empty());
    EXPECT_FALSE(Closed(1));
}

TEST_F(Dispatcher, StageGateAdmitsEachRequestOnlyInItsStage) {
    enum State { Fresh, LoggedIn, InWorld };
    struct Case {
        const char* name;
        bool fresh, loggedIn, inWorld;
    };
    const Case cases[] = {
        {"getclasses", true, true, false},  {"newaccount", true, false, false},
        {"delaccount", true, false, false}, {"login", true, false, false},
        {"addchar", false, true, false},    {"delchar", false, true, false},
        {"usechar", false, true, false},    {"saymsg", false, false, true},
        {"attack", false, false, true},     {"WARPTO", false, false, true},
    };
    for (const Case& c : cases) {
        for (State state : {Fresh, LoggedIn, InWorld}) {
            SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(state));
            StartAfresh();
            if (state == Fresh) {
                Connect(1);
            } else if (state == LoggedIn) {
                LogIn(1);
            } else {
                // WARPTO needs level 2. With less, the access gate would refuse it in the world,
                // and the case could not tell the two gates apart.
                PutInWorld(1, AccessHeadAdmin);
            }
            Dispatch(1, Request(c.name, {"1"}));
            const bool expected = state == Fresh      ? c.fresh
                                  : state == LoggedIn ? c.loggedIn
                                                      : c.inWorld;
            EXPECT_EQ(calls.size(), expected ? 1u : 0u);
            // A request refused by its stage is ignored: no reply and the connection stays.
            if (!expected) {
                EXPECT_TRUE(transport.sent[1].empty());
                EXPECT_FALSE(Closed(1));
            }
        }
    }
}

TEST_F(Dispatcher, StageGateComesBeforeTheAccessGate) {
    // Logged in but with no character in the world. If access were judged first, WARPTO and
    // SETACCESS would boot this slot; that nothing is sent and nothing closed shows the stage
    // decides before it.
    LogIn(1);
    Dispatch(1, Request("WARPTO", {"5"}));
    Dispatch(1, Request("SETACCESS", {"x", "3"}));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(transport.sent[1].empty());
    EXPECT_FALSE(Closed(1));
}

TEST_F(Dispatcher, BelowItsLevelARequestBootsTheSender) {
    for (const ExpectedRequest& request : Requests) {
        // Level 0 has nothing below it, and the two administrators' chats have an answer of their
        // own, tested separately.
        if (request.level == 0 || std::string_view(request.name) == "globalmsg" ||
            std::string_view(request.name) == "adminmsg") {
            continue;
        }
        SCOPED_TRACE(request.name);
        StartAfresh();
        // One level short is the nearest miss, so a gate that is off by one shows here. Slot 2
        // stands by to read the public notice of the boot.
        PutInWorld(1, request.level - 1);
        PutInWorld(2, 0);
        Dispatch(1, Request(request.name, {"1"}));
        EXPECT_TRUE(calls.empty());
        // SETACCESS gives its own reason; the other requests of this loop share one.
        const std::string reason = std::string_view(request.name) == "SETACCESS"
                                       ? "Trying to use powers not available"
                                       : "Admin Cloning";
        // Everyone in the world reads the boot; the sender is alerted and its connection closed.
        EXPECT_THAT(AllSentTo(2), HasSubstr("tester/Hero has been booted for (" + reason + ")"));
        EXPECT_THAT(AllSentTo(1), HasSubstr("You have lost your connection with Velmar Engine."));
        EXPECT_TRUE(Closed(1));
        EXPECT_FALSE(Closed(2));
    }
}

TEST_F(Dispatcher, AdministratorsChatFromAPlayerIsIgnoredAfterItsTextCheck) {
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case c : {Case{"globalmsg", "Global Text Modification"},
                         Case{"adminmsg", "Admin Text Modification"}}) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        PutInWorld(1, AccessPlayer);
        PutInWorld(2, AccessPlayer);

        // A filled, an empty and a missing text all count as clean. From a sender below the level
        // they are dropped without a reply, and slot 2 hears nothing of them.
        for (const std::string& clean :
             {Request(c.name, {"hello all"}), Request(c.name, {""}), Request(c.name)}) {
            Dispatch(1, clean);
        }
        Dispatch(1, std::string(c.name));  // not even the separator after the name
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(transport.sent[1].empty());
        EXPECT_TRUE(transport.sent[2].empty());
        EXPECT_FALSE(Closed(1));

        // The bell, 0x07, is a control character and fails the text check. That check runs
        // although the sender may not use the request at all, and failing it boots him with a
        // reason that names the kind of chat.
        Dispatch(1, Request(c.name, {std::string("bell\x07")}));
        EXPECT_TRUE(calls.empty());
        EXPECT_THAT(AllSentTo(2),
                    HasSubstr(std::string("tester/Hero has been booted for (") + c.reason + ")"));
        EXPECT_TRUE(Closed(1));
    }
}

TEST_F(Dispatcher, StepsAndTurnsAreIgnoredWhileTheSlotAwaitsAMap) {
    PutInWorld(1, AccessPlayer);
    Accounts[1].AwaitingMap = 1;
    Dispatch(1, Request("playermove", {"1", "1"}));
    // Mixed case on purpose: the hold belongs to the matched entry and not to one spelling of the
    // name.
    Dispatch(1, Request("PlayerDir", {"2"}));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(transport.sent[1].empty());
    // The edge step and the map answer are still served during a transfer.
    Dispatch(1, Request("requestnewmap", {"1"}));
    Dispatch(1, Request("needmap", {"yes"}));
    EXPECT_EQ(HandledNames(), (std::vector<std::string>{"requestnewmap", "needmap"}));

    calls.clear();
    // Once the flag is down only the two new requests run, so the earlier ones were dropped and
    // not kept for later.
    Accounts[1].AwaitingMap = 0;
    Dispatch(1, Request("playermove", {"1", "1"}));
    Dispatch(1, Request("playerdir", {"2"}));
    EXPECT_EQ(HandledNames(), (std::vector<std::string>{"playermove", "playerdir"}));
}

TEST_F(Dispatcher, MissingFieldsReachTheHandlerAsFailedReads) {
    LogIn(1);
    // The first request ends in a separator and so has an empty piece 1; the second is the bare
    // name and has no piece 1 at all.
    Dispatch(1, Request("usechar"));
    Dispatch(1, "usechar");
    ASSERT_EQ(calls.size(), 2u);
    for (const Call& call : calls) {
        // NumberOrZero gives 0 for both, so a handler that uses it cannot tell an empty field from
        // a missing one. Number keeps the difference: 0 for the empty field, no value for the
        // missing one.
        EXPECT_EQ(call.fields.NumberOrZero<Long>(1), 0);
    }
    // The empty piece after the last separator is a field holding an empty text; beyond it
    // nothing is read.
    EXPECT_EQ(calls[0].fields.Number<Long>(1), Long{0});
    EXPECT_EQ(calls[1].fields.Number<Long>(1), std::nullopt);
}

void ThrowOutOfRange(int, const RequestFields&) {
    // Indexes one past the last slot, as a handler with a bad slot number would, and the table's
    // range check throws. The cast only discards the value.
    static_cast<void>(Accounts[SlotCount + 1]);
}

TEST_F(Dispatcher, AFailingHandlerEndsOnlyItsRequest) {
    PutInWorld(1, AccessPlayer);
    // Both entries ask for the level the sender has, so the answer for senders below it, the null
    // at the end, is never needed.
    const RequestEntry table[] = {
        {"boom", AccessPlayer, RequestStage::InWorld, false, ThrowOutOfRange, nullptr},
        {"next", AccessPlayer, RequestStage::InWorld, false, Record, nullptr},
    };
    // The exception must stop inside the dispatcher. The same slot is then served its next request
    // and keeps its connection, so one failed request does no harm to those after it.
    EXPECT_NO_THROW(DispatchRequestOver(table, 1, Request("boom")));
    DispatchRequestOver(table, 1, Request("next"));
    EXPECT_EQ(HandledNames(), (std::vector<std::string>{"next"}));
    EXPECT_FALSE(Closed(1));
}

TEST_F(Dispatcher, RealDispatchSurvivesASlotOutsideTheTable) {
    // Slots 0 and SlotCount + 1 lie just outside the table on either side. These go through the
    // real catalogue, and no exception may reach the caller from either of them.
    EXPECT_NO_THROW(DispatchRequest(0, Request("saymsg", {"hi"})));
    EXPECT_NO_THROW(DispatchRequest(SlotCount + 1, Request("login", {"a", "b", "0", "0", "1"})));
}

}  // namespace
