// Departure benchmark: what leaving players' saves do to the rest of the world, against the built
// holdmar --headless with every fsync slowed by the slow_fsync shim (a slow or busy disk).
//   freeze: players leave at once, one of them logs in again and sends "delchar", while others ask
//           for the players online on a beat: their longest round trip.
//   kill:   a departure behind queued saves, then a kill -9 within 0-10 ms of its announcement as a
//           watching client reads it: how many announced saves the account files lack.
//   return: players leave at once and one of them logs straight back in: whether a watching
//           player hears of his departure before his return, and ever sees his old figure after.
//   requests: "addchar", "delchar" and a "delaccount" of three characters while others ask for
//           the players online on a beat: their longest round trip.
// It makes a network namespace of its own (as root), so that port 7000 meets nothing else.
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "tools/bench/bench_net.h"
#include "tools/bench/bench_server.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// How a line of figures is printed.
constexpr int NameWidth = 8;
constexpr int Digits = 4;

constexpr int PingGapMs = 50;  // 20 requests a second: well inside flood control
const std::string Password = "pass";

// The defaults stand unless main replaces them, and main keeps each number given on the command
// line within a range that the phases rely on, such as at least one kill.
struct Options {
    fs::path holdmar;
    fs::path shim;
    int fsyncMs = 10;
    int leavers = 40;
    int watchers = 10;
    int kills = 40;
    int queued = 20;
    int rounds = 8;
    bool ownNamespace = true;
};

// One connection to the server, read without blocking into whole messages.
class Link {
  public:
    // Waits until the connect has an outcome but does not look at it: a connection that failed
    // shows itself in the first Send or Until.
    Link() {
        descriptor_ = StartConnect(GamePort);
        pollfd watch{descriptor_, POLLOUT, 0};
        ::poll(&watch, 1, AnswerMs);
    }
    ~Link() { Close(); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // May be called again, as the destructor does after a phase has closed the link itself. The
    // server gets no farewell message, only the end of the connection, which is how the phases
    // make a player leave.
    void Close() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }
    int Descriptor() const { return descriptor_; }
    bool Send(std::string_view name, const std::vector<std::string>& fields) {
        return descriptor_ >= 0 && WriteAll(descriptor_, Request(name, fields));
    }
    // Takes in what has arrived; false once the connection has ended.
    bool Read() {
        // Reads until the kernel has no more, so one call empties the socket. A message cut off at
        // the end of a chunk stays in framer_ until the rest arrives.
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::recv(descriptor_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0) {
                // The view handed over points into the framer's buffer, which is trimmed when Feed
                // ends, so the message is copied into a string of its own.
                framer_.Feed(std::string_view(chunk, static_cast<std::size_t>(got)),
                             [this](std::string_view m) { messages.emplace_back(m); });
            } else {
                // A recv of 0 is the peer's orderly end and gives false; EAGAIN only means that
                // nothing more is there for now.
                return got < 0 && (errno == EAGAIN || errno == EINTR);
            }
        }
    }
    // The first message named one of names (and, with a prefix, whose first field begins with it)
    // within ms; the ones before it are dropped.
    std::optional<std::string> Until(const std::vector<std::string_view>& names, int ms = AnswerMs,
                                     std::string_view prefix = {}) {
        // The deadline is fixed once, so a steady stream of other messages cannot stretch the
        // wait.
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Messages already read are looked through before the clock is, so one that waits in
            // the queue is found however short ms is. An empty prefix fits every first field.
            while (!messages.empty()) {
                std::string message = std::move(messages.front());
                messages.pop_front();
                const std::string_view name = Piece(message, 0);
                if (std::find(names.begin(), names.end(), name) != names.end() &&
                    Piece(message, 1).starts_with(prefix)) {
                    return message;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd watch{descriptor_, POLLIN, 0};
            // A connection that ended may still have brought messages with its last bytes, so the
            // wait is given up only when none are left to look through.
            if (::poll(&watch, 1, static_cast<int>(left.count())) > 0 && !Read() &&
                messages.empty()) {
                return std::nullopt;
            }
        }
    }

    std::deque<std::string> messages;

  private:
    int descriptor_ = -1;
    Framer framer_;
};

// holdmar --headless in a folder of its own that outlives its kills, with the shim preloaded.
std::unique_ptr<ServerProcess> StartServer(const Options& options) {
    // With --fsync-ms 0 the environment stays empty and the server runs without the shim, at the
    // disk's own speed.
    Environment slowed;
    if (options.fsyncMs > 0) {
        slowed = {{"LD_PRELOAD", options.shim.string()},
                  {"SLOW_FSYNC_MS", std::to_string(options.fsyncMs)}};
    }
    auto server = std::make_unique<ServerProcess>(
        options.holdmar, std::vector<std::string>{"--headless"}, GamePort, std::move(slowed));
    if (!server->WaitUntilServing()) {
        std::fprintf(stderr, "departure_bench: holdmar does not serve\n");
        return nullptr;
    }
    return server;
}

// The alert that answers the request, on a connection logged in to the account when one is named.
std::optional<std::string> Ask(const std::string& login, std::string_view request,
                               const std::vector<std::string>& fields) {
    // Every request has a connection of its own, closed on return. The text of the alert comes
    // back whatever it says, a refusal included, so callers that test the result learn only that
    // an answer came. The long wait of 60 s leaves room for slowed saves.
    Link link;
    if (!login.empty()) {
        link.Send("login", {login, Password, "0", "0", "1"});
        if (!link.Until({"ALLCHARS"})) {
            return std::nullopt;
        }
    }
    link.Send(request, fields);
    const auto answer = link.Until({"ALERTMSG"}, 60000);
    return answer ? std::optional<std::string>(Piece(*answer, 1)) : std::nullopt;
}

// A new account with its characters in places 1, 2 and so on.
bool MakeAccount(const std::string& login, const std::vector<std::string>& characters) {
    // The empty login makes Ask send this without logging in, as the account does not exist yet.
    if (!Ask({}, "newaccount", {login, Password})) {
        return false;
    }
    // Places count from 1 and the vector from 0, so {"First1", "Second1", "Third1"} go to places
    // 1, 2 and 3.
    for (std::size_t place = 1; place <= characters.size(); ++place) {
        if (!Ask(login, "addchar", {characters[place - 1], "0", "0", std::to_string(place)})) {
            return false;
        }
    }
    return true;
}

bool MakeAccount(const std::string& login, const std::string& character) {
    return MakeAccount(login, std::vector<std::string>{character});
}

// The accounts login1 to loginN, each with the one character named character and its number.
bool MakeNumberedAccounts(const std::string& login, const std::string& character, int count) {
    // With "Leaver", "Goer" and 3 this makes Leaver1 with Goer1, up to Leaver3 with Goer3. The
    // phases build the same login names again with small lambdas of their own, so both must keep
    // to this pattern.
    for (int i = 1; i <= count; ++i) {
        if (!MakeAccount(login + std::to_string(i), character + std::to_string(i))) {
            std::fprintf(stderr, "departure_bench: account %s%d could not be made\n", login.c_str(),
                         i);
            return false;
        }
    }
    return true;
}

// A login, tried again while the account's last connection has not been dropped yet.
std::unique_ptr<Link> LogIn(const std::string& login) {
    // An alert in place of the characters is taken as a refusal and tried again on a new
    // connection after 5 ms. The pauses alone of 200 refusals add up to one second.
    for (int attempt = 0; attempt < 200; ++attempt) {
        auto link = std::make_unique<Link>();
        link->Send("login", {login, Password, "0", "0", "1"});
        const auto answer = link->Until({"ALLCHARS", "ALERTMSG"});
        if (answer && Piece(*answer, 0) == "ALLCHARS") {
            return link;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

// Takes an account's first character into the world: log in, choose place 1, then decline the map.
// Each step waits for the answer to the one before it, and Until drops whatever else arrives in
// between. A null result means that some step had no answer, and the half-made connection is
// closed with it.
std::unique_ptr<Link> Enter(const std::string& login) {
    auto link = LogIn(login);
    if (!link) {
        return nullptr;
    }
    link->Send("usechar", {"1"});
    if (!link->Until({"INGAME"})) {
        return nullptr;
    }
    link->Send("needmap", {"no"});
    if (!link->Until({"MAPDONE"})) {
        return nullptr;
    }
    return link;
}

// Players in the world who ask for the players online every PingGapMs and time the answer, until
// step(now), called every turn, says false; every other message they hear goes to heard. Their
// round trips, sorted.
std::vector<float> WatchRoundTrips(
    std::vector<std::unique_ptr<Link>>& watchers,
    const std::function<bool(Clock::time_point)>& step,
    const std::function<void(std::size_t, std::string_view, Clock::time_point)>& heard) {
    // A watcher has at most one request under way, so a server that stalls for 2 s gives one round
    // trip of 2 s per watcher and not forty. nextAt starts at the clock's zero, which makes the
    // first request due at once.
    struct Beat {
        bool waiting = false;
        Clock::time_point sentAt, nextAt;
    };
    std::vector<Beat> beats(watchers.size());
    std::vector<float> roundTrips;
    for (;;) {
        // step and heard both run on this thread, between polls, and can share variables of the
        // caller. A request still unanswered when step says false adds no round trip.
        const auto now = Clock::now();
        if (!step(now)) {
            break;
        }
        // Built anew each turn in the watchers' order, so that watch[i] belongs to watchers[i].
        // The poll below waits 1 ms at most, which keeps the beats and step on time when nothing
        // arrives.
        std::vector<pollfd> watch;
        for (std::size_t i = 0; i < watchers.size(); ++i) {
            if (!beats[i].waiting && now >= beats[i].nextAt) {
                beats[i].waiting = true;
                beats[i].sentAt = now;
                watchers[i]->Send("WHOSONLINE", {});
            }
            watch.push_back({watchers[i]->Descriptor(), POLLIN, 0});
        }
        ::poll(watch.data(), watch.size(), 1);
        for (std::size_t i = 0; i < watchers.size(); ++i) {
            if ((watch[i].revents & POLLIN) == 0) {
                continue;
            }
            watchers[i]->Read();
            // One time of arrival serves for all the messages of this read, so handling the first
            // ones does not lengthen the round trips of those behind them.
            const auto arrived = Clock::now();
            while (!watchers[i]->messages.empty()) {
                const std::string message = std::move(watchers[i]->messages.front());
                watchers[i]->messages.pop_front();
                // Only a message beginning with "There " while a request is open counts as the
                // answer; other player messages go on to heard.
                if (Piece(message, 0) == "PLAYERMSG" && Piece(message, 1).starts_with("There ") &&
                    beats[i].waiting) {
                    beats[i].waiting = false;
                    roundTrips.push_back(static_cast<float>(MsBetween(beats[i].sentAt, arrived)));
                    // The beat runs from the send, not the answer: after an answer in 30 ms the
                    // next request waits another 20 ms, and after one in 400 ms it goes out on the
                    // next turn.
                    beats[i].nextAt = beats[i].sentAt + std::chrono::milliseconds(PingGapMs);
                } else {
                    heard(i, message, arrived);
                }
            }
        }
    }
    std::sort(roundTrips.begin(), roundTrips.end());
    return roundTrips;
}

// The figure below which the fraction of the sorted figures lies.
double Quantile(const std::vector<float>& sorted, double fraction) {
    // The index is rounded down: of 10 figures, 0.99 gives 0.99 * 9 = 8.91 and so index 8, the
    // second largest, while 1.0 gives the largest. The figures must come sorted, as nothing here
    // checks it.
    return sorted.empty() ? 0.0
                          : static_cast<double>(sorted[static_cast<std::size_t>(
                                fraction * static_cast<double>(sorted.size() - 1))]);
}

// Brings watchers and leavers into the world, then lets WatchRoundTrips drive the rest: its step
// closes the leavers after one second and decides when to stop, and its heard counts the
// departures as the first watcher is told of them.
bool RunFreeze(const Options& options) {
    const std::unique_ptr<ServerProcess> server = StartServer(options);
    if (!server) {
        return false;
    }
    auto leaver = [](int i) { return "Leaver" + std::to_string(i); };
    auto watcher = [](int i) { return "Watcher" + std::to_string(i); };
    if (!MakeNumberedAccounts("Leaver", "Goer", options.leavers) ||
        !MakeNumberedAccounts("Watcher", "Stayer", options.watchers)) {
        return false;
    }
    std::vector<std::unique_ptr<Link>> watchers, leavers;
    for (int i = 1; i <= options.watchers; ++i) {
        watchers.push_back(Enter(watcher(i)));
    }
    for (int i = 1; i <= options.leavers; ++i) {
        leavers.push_back(Enter(leaver(i)));
    }
    // Entering may have given null links, and the callbacks below use them unchecked, so the phase
    // ends here if anyone is missing.
    for (const auto& link : watchers) {
        if (!link) {
            return false;
        }
    }
    for (const auto& link : leavers) {
        if (!link) {
            return false;
        }
    }

    double delcharMs = -1;
    std::string delcharAnswer;
    std::thread again;
    int departuresTold = 0;
    double lastDepartureMs = 0;
    const auto start = Clock::now();
    // The second before the leaving gives round trips of an undisturbed server. They are part of
    // the same figures, so p50 may look calm while max shows the freeze.
    const auto leaveAt = start + std::chrono::seconds(1);
    bool left = false;
    std::vector<float> roundTrips = WatchRoundTrips(
        watchers,
        [&](Clock::time_point now) {
            if (!left && now >= leaveAt) {
                left = true;
                for (auto& link : leavers) {
                    link->Close();
                }
                // One of them comes back at once and deletes a character (an empty place: the
                // account file is written all the same).
                again = std::thread([&] {
                    // The clock starts before the login, so delchar_answer_ms includes the tries
                    // that LogIn makes until the server lets the account in again.
                    const auto asked = Clock::now();
                    auto link = LogIn(leaver(1));
                    if (link) {
                        link->Send("delchar", {"2"});
                        if (const auto answer = link->Until({"ALERTMSG"}, 30000)) {
                            delcharMs = MsBetween(asked, Clock::now());
                            delcharAnswer = std::string(Piece(*answer, 1));
                        }
                    }
                });
            }
            const bool settled = left && departuresTold >= options.leavers && delcharMs >= 0;
            // Both times count from leaveAt. If the last departure was told after 1800 ms, the
            // watch goes on past 2800 ms, so that a stall just behind it still shows in the round
            // trips.
            if (settled && MsBetween(leaveAt, now) > lastDepartureMs + 1000) {
                return false;
            }
            // A limit for a run in which departures or the answer stay out. It ends the watch
            // only: the figures gathered so far are still reported, and departures_told shows how
            // many came.
            if (MsBetween(start, now) > 60000) {
                std::fprintf(stderr, "departure_bench: the departures did not all come\n");
                return false;
            }
            return true;
        },
        [&](std::size_t watcher, std::string_view message, Clock::time_point arrived) {
            // Watcher 0 alone counts, so a departure told to several watchers is still one.
            if (watcher == 0 && Piece(message, 0) == "GLOBALMSG" &&
                Piece(message, 1).starts_with("Goer") &&
                Piece(message, 1).find(" has left ") != std::string_view::npos) {
                ++departuresTold;
                lastDepartureMs = MsBetween(leaveAt, arrived);
            }
        });
    // A std::thread destroyed while joinable ends the program, and after the 60 s limit this one
    // may still be waiting for its answer.
    if (again.joinable()) {
        again.join();
    }
    auto at = [&](double fraction) { return Quantile(roundTrips, fraction); };
    Report("freeze",
           Figures{{"fsync_ms", options.fsyncMs},
                   {"leavers", options.leavers},
                   {"watchers", options.watchers},
                   {"round_trips", static_cast<double>(roundTrips.size())},
                   {"p50_ms", at(0.5)},
                   {"p99_ms", at(0.99)},
                   {"max_ms", at(1.0)},
                   {"delchar_answer_ms", delcharMs},
                   {"departures_told", departuresTold},
                   {"last_departure_ms", lastDepartureMs}},
           NameWidth, Digits);
    std::printf("  delchar answer: %s\n", delcharAnswer.c_str());
    return true;
}

// The Dir of the account's first character as its file holds it; -1 without one.
int SavedDir(const fs::path& folder, const std::string& login) {
    // The -1 for an unreadable file equals none of the directions 0 to 3 that RunKills sends, so a
    // missing file counts there as a lost save.
    const auto text = ReadWholeFile(folder / "accounts" / (login + ".ini"));
    return text ? std::atoi(IniDocument::ValueIn(*text, "CHAR1", "Dir").c_str()) : -1;
}

// Each round lets the fillers leave first and the target behind them, waits until the spy hears of
// the target's departure, kills the server and reads the target's file. The accounts are made once
// and last through all rounds, because the folder outlives the kill.
bool RunKills(const Options& options) {
    const std::unique_ptr<ServerProcess> server = StartServer(options);
    if (!server) {
        return false;
    }
    auto filler = [](int i) { return "Filler" + std::to_string(i); };
    const bool made = MakeAccount("Target", "Aimed") && MakeAccount("Spy", "Looker") &&
                      MakeNumberedAccounts("Filler", "Queued", options.queued);
    if (!made) {
        std::fprintf(stderr, "departure_bench: the accounts could not be made\n");
        return false;
    }
    // A fixed seed, so that runs of the same build draw the same waits.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> aim(0.0, 10.0);
    int announced = 0;
    int lost = 0;
    std::vector<double> killAfterMs;
    for (int round = 1; round <= options.kills; ++round) {
        if (round > 1 && !server->Restart()) {
            std::fprintf(stderr, "departure_bench: holdmar does not start again\n");
            return false;
        }
        auto spy = Enter("Spy");
        std::vector<std::unique_ptr<Link>> fillers;
        for (int i = 1; i <= options.queued; ++i) {
            fillers.push_back(Enter(filler(i)));
        }
        auto target = Enter("Target");
        if (!spy || !target) {
            return false;
        }
        // This session's progress: a direction the last session did not leave.
        const int dir = round % 4;
        // Rounds 1, 2, 3, 4 send 1, 2, 3, 0, so a file that still holds the direction of the round
        // before does not match and is seen as a lost save.
        target->Send("playerdir", {std::to_string(dir)});
        // The answer is waited for so that the server has had the direction, sent earlier on the
        // same connection, before the target leaves.
        target->Send("WHOSONLINE", {});
        target->Until({"PLAYERMSG"});
        // Empties both the queue and the socket, so that the spy listens from here on.
        spy->messages.clear();
        spy->Read();
        spy->messages.clear();

        for (auto& link : fillers) {
            if (link) {
                link->Close();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // their saves are queued
        target->Close();
        // The prefix passes over the fillers' departures, which are announced to the spy as well.
        const auto told = spy->Until({"GLOBALMSG"}, 30000, "Aimed has left ");
        const auto seen = Clock::now();
        if (told) {
            ++announced;
            std::this_thread::sleep_until(
                seen + std::chrono::microseconds(static_cast<long>(1000 * aim(random))));
        }
        // Measured and not taken from the draw, since a sleep may last longer than asked: a draw
        // of 3.7 asks for 3700 microseconds and may take more.
        killAfterMs.push_back(MsBetween(seen, Clock::now()));
        server->Kill();
        // Read only after Kill has reaped the process, when the server can no longer write the
        // file. What it had handed to the kernel survives the kill; a save still in its own memory
        // does not. A round without an announcement cannot count as lost.
        if (told && SavedDir(server->Folder(), "Target") != dir) {
            ++lost;
        }
    }
    std::sort(killAfterMs.begin(), killAfterMs.end());
    // main allows no fewer than one kill, so there is a figure for the median and for back(). With
    // 40 kills the median is index 20, the upper of the two middle ones.
    Report("kill",
           Figures{{"fsync_ms", options.fsyncMs},
                   {"queued_saves", options.queued},
                   {"kills", options.kills},
                   {"announced", announced},
                   {"lost", lost},
                   {"kill_after_announcement_median_ms", killAfterMs[killAfterMs.size() / 2]},
                   {"kill_after_announcement_max_ms", killAfterMs.back()}},
           NameWidth, Digits);
    return true;
}

// The slot of the character named in a "PLAYERDATA", when it names one.
struct Figure {
    std::string slot;
    std::string name;
};
// A message without a second field gives an empty name; stored for its slot, it takes the earlier
// name off the observer's screen.
Figure FigureIn(std::string_view message) {
    return {std::string(Piece(message, 1)), std::string(Piece(message, 2))};
}

// One observer stays in the world through all rounds and keeps a picture of which name each slot
// shows. In every round the leavers and Backer go at once, Backer comes straight back, and the
// observer's messages tell whether the departure came first and whether two Backers were ever
// shown.
bool RunReturns(const Options& options) {
    const std::unique_ptr<ServerProcess> server = StartServer(options);
    if (!server) {
        return false;
    }
    auto leaver = [](int i) { return "Leaver" + std::to_string(i); };
    const bool made = MakeAccount("Comer", "Backer") && MakeAccount("Looker", "Eye") &&
                      MakeNumberedAccounts("Leaver", "Goer", options.leavers);
    auto observer = made ? Enter("Looker") : nullptr;
    if (!observer) {
        std::fprintf(stderr, "departure_bench: the accounts could not be made\n");
        return false;
    }
    std::mt19937 random(11);
    int inOrder = 0;
    int oldFigureSeen = 0;
    int rounds = 0;
    std::vector<float> backAfterMs;
    // What the observer's screen holds: the name shown for each slot; and what it heard this round.
    std::map<std::string, std::string> shown;
    bool departed = false, arrived = false, ordered = false, doubled = false;
    int departures = 0;
    // One is the normal count. Two means that the old figure still stands in its former slot
    // beside the new one.
    auto backers = [&] {
        int count = 0;
        for (const auto& [slot, name] : shown) {
            count += name == "Backer" ? 1 : 0;
        }
        return count;
    };
    // Takes one message into the picture and the flags; false when none of the two kinds came
    // within ms. The flags change nowhere else but at the round's start and end.
    auto observe = [&](int ms) {
        const auto message = observer->Until({"GLOBALMSG", "PLAYERDATA"}, ms);
        if (!message) {
            return false;
        }
        if (Piece(*message, 0) == "PLAYERDATA") {
            const Figure figure = FigureIn(*message);
            shown[figure.slot] = figure.name;
            // Judged only after the return was announced: if slot 3 still shows Backer when slot 5
            // gets him too, the count is 2 and the round stays marked even if slot 3 is cleared
            // later.
            doubled = doubled || (arrived && backers() > 1);
            return true;
        }
        const std::string_view text = Piece(*message, 1);
        if (text.starts_with("Backer has left ")) {
            departed = true;
        } else if (text.starts_with("Backer has joined ")) {
            // Fixed at the moment of the return: a departure heard afterwards sets departed but
            // leaves ordered false.
            ordered = departed;
            arrived = true;
        } else if (text.starts_with("Goer") && text.find(" has left ") != std::string::npos) {
            ++departures;
        }
        return true;
    };
    auto drain = [&] {
        // Each message starts the 300 ms anew, so this ends only after a quiet spell of that
        // length.
        while (observe(300)) {
        }
    };
    for (int round = 1; round <= options.rounds; ++round) {
        std::vector<std::unique_ptr<Link>> leavers;
        for (int i = 1; i <= options.leavers; ++i) {
            leavers.push_back(Enter(leaver(i)));
        }
        auto comer = Enter("Comer");
        if (!comer) {
            return false;
        }
        drain();  // the screen as the round starts
        // Has to follow the drain, which may have set the flags and the count from players
        // entering or from the round before.
        departed = arrived = ordered = doubled = false;
        departures = 0;
        // Backer's place among the departures, both ends included: with 40 leavers there are 41
        // places, 0 before all of them and 40 after the last. The loop below therefore runs one
        // turn past the leavers.
        const int place = std::uniform_int_distribution<int>(0, options.leavers)(random);
        const auto left = Clock::now();
        for (int i = 0; i <= options.leavers; ++i) {
            if (i == place) {
                comer->Close();
            }
            if (i < options.leavers && leavers[static_cast<std::size_t>(i)]) {
                leavers[static_cast<std::size_t>(i)]->Close();
            }
        }
        // Straight back in, as soon as the server takes the login.
        comer = Enter("Comer");
        if (!comer) {
            return false;
        }
        // Counted from before the first close to the end of Enter, so it covers refused logins and
        // the entry into the world.
        backAfterMs.push_back(static_cast<float>(MsBetween(left, Clock::now())));
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        // All the departures are waited for, as one told late would otherwise be counted in the
        // next round.
        while ((!departed || !arrived || departures < options.leavers) && Clock::now() < deadline) {
            observe(1000);
        }
        drain();  // nothing more of the round may still be on its way to the screen
        // The screen has to end with exactly one Backer; none at all marks the round just as two
        // do.
        doubled = doubled || backers() != 1;
        ++rounds;
        inOrder += ordered ? 1 : 0;
        oldFigureSeen += doubled ? 1 : 0;
        // Backer leaves again and his departure is heard out here, so that it is not still under
        // way when the next round brings him in.
        comer->Close();
        arrived = false;
        drain();
    }
    std::sort(backAfterMs.begin(), backAfterMs.end());
    // The leavers reported include Backer, hence one more than the option says.
    Report("return",
           Figures{{"fsync_ms", options.fsyncMs},
                   {"leavers", options.leavers + 1},
                   {"rounds", rounds},
                   {"departure_first", inOrder},
                   {"old_figure_seen", oldFigureSeen},
                   {"back_in_median_ms", Quantile(backAfterMs, 0.5)},
                   {"back_in_max_ms", Quantile(backAfterMs, 1.0)}},
           NameWidth, Digits);
    return true;
}

// Runs three kinds of request, one after the other, from a second thread while the watchers keep
// asking on this one; the requests' own times and the watchers' round trips are gathered over all
// rounds.
bool RunRequests(const Options& options) {
    const std::unique_ptr<ServerProcess> server = StartServer(options);
    if (!server) {
        return false;
    }
    auto watcher = [](int i) { return "Watcher" + std::to_string(i); };
    bool made = MakeAccount("Maker", "Shaper") &&
                MakeNumberedAccounts("Watcher", "Stayer", options.watchers);
    std::vector<std::unique_ptr<Link>> watchers;
    for (int i = 1; made && i <= options.watchers; ++i) {
        watchers.push_back(Enter(watcher(i)));
        made = watchers.back() != nullptr;
    }
    if (!made) {
        std::fprintf(stderr, "departure_bench: the accounts could not be made\n");
        return false;
    }
    std::vector<float> roundTrips;
    std::vector<float> addMs, delMs, delAccountMs;
    std::string answers;
    for (int round = 1; round <= options.rounds; ++round) {
        // Each round needs a new account, because its last request deletes the one it made.
        const std::string trio = "Trio" + std::to_string(round);
        const std::string r = std::to_string(round);
        if (!MakeAccount(trio, {"First" + r, "Second" + r, "Third" + r})) {
            return false;
        }
        // The requests go one after the other from a thread of their own, while the watchers
        // keep asking; each is timed from its send to its answer.
        std::atomic<bool> done = false;
        std::thread asker([&] {
            // The time covers the whole of Ask: connecting and, for Maker, logging in, as well as
            // the request itself. A request without an answer adds the time spent waiting. Only
            // the first round's answers are kept for printing.
            auto timed = [&](std::vector<float>& into, const std::string& login,
                             std::string_view request, const std::vector<std::string>& fields) {
                const auto asked = Clock::now();
                const auto answer = Ask(login, request, fields);
                into.push_back(static_cast<float>(MsBetween(asked, Clock::now())));
                if (round == 1) {
                    answers +=
                        "  " + std::string(request) + ": " + answer.value_or("(none)") + "\n";
                }
            };
            // The 200 ms here and at the end are about four beats, so the watchers are already
            // asking when the first request comes and can still hear an answer held up by the
            // last.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Fills Maker's place 2 and the next line empties it again, so every round finds the
            // account with Shaper alone.
            timed(addMs, "Maker", "addchar", {"Extra" + r, "0", "0", "2"});
            timed(delMs, "Maker", "delchar", {"2"});
            // Sent without a login: the account and its password go along as fields.
            timed(delAccountMs, {}, "delaccount", {trio, Password});
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            done = true;
        });
        std::vector<float> trips = WatchRoundTrips(
            watchers, [&](Clock::time_point) { return !done; },
            [](std::size_t, std::string_view, Clock::time_point) {});
        // The join comes before the asker's times and answers are read, and before done goes out
        // of scope.
        asker.join();
        roundTrips.insert(roundTrips.end(), trips.begin(), trips.end());
    }
    // The trips came sorted round by round, but joined together they are not in order, which
    // Quantile needs.
    std::sort(roundTrips.begin(), roundTrips.end());
    for (auto* figures : {&addMs, &delMs, &delAccountMs}) {
        std::sort(figures->begin(), figures->end());
    }
    Report("requests",
           Figures{{"fsync_ms", options.fsyncMs},
                   {"watchers", options.watchers},
                   {"rounds", options.rounds},
                   {"round_trips", static_cast<double>(roundTrips.size())},
                   {"p50_ms", Quantile(roundTrips, 0.5)},
                   {"p99_ms", Quantile(roundTrips, 0.99)},
                   {"max_ms", Quantile(roundTrips, 1.0)},
                   {"addchar_median_ms", Quantile(addMs, 0.5)},
                   {"delchar_median_ms", Quantile(delMs, 0.5)},
                   {"delaccount_median_ms", Quantile(delAccountMs, 0.5)}},
           NameWidth, Digits);
    std::printf("%s", answers.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path here = ProgramFolder();
    Options options;
    options.holdmar = here / "../../server/holdmar";
    options.shim = here / "libslow_fsync.so";
    // The names are those that --phase takes, and the order here is the order in which the phases
    // run.
    const std::vector<std::pair<std::string, bool (*)(const Options&)>> phases = {
        {"freeze", RunFreeze},
        {"kill", RunKills},
        {"return", RunReturns},
        {"requests", RunRequests}};
    std::vector<std::string> chosen;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--fsync-ms" && hasValue) {
            options.fsyncMs = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--leavers" && hasValue) {
            // At most 60 leavers, which leaves at least 9 of the 69 players for watchers.
            options.leavers = std::clamp(std::atoi(argv[++i]), 1, 60);
        } else if (argument == "--watchers" && hasValue) {
            // With the default 40 leavers there can be up to 29 watchers; the leavers counted are
            // those set so far.
            options.watchers = std::clamp(std::atoi(argv[++i]), 1, 69 - options.leavers);
        } else if (argument == "--kills" && hasValue) {
            options.kills = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--queued" && hasValue) {
            options.queued = std::clamp(std::atoi(argv[++i]), 0, 60);
        } else if (argument == "--rounds" && hasValue) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--holdmar" && hasValue) {
            options.holdmar = argv[++i];
        } else if (argument == "--shared-network") {
            options.ownNamespace = false;
        } else if (argument == "--phase" && hasValue) {
            chosen.emplace_back(argv[++i]);
            // An unknown name asks for the usage text, so a misspelt phase does not pass as a run
            // that did nothing.
            usage = std::none_of(phases.begin(), phases.end(),
                                 [&](const auto& phase) { return phase.first == chosen.back(); });
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr,
                     "Usage: departure_bench [--fsync-ms N] [--leavers N] [--watchers N]\n"
                     "                       [--kills N] [--queued N] [--rounds N]\n"
                     "                       [--phase freeze|kill|return|requests]... "
                     "[--holdmar PATH] [--shared-network]\n");
        return 2;
    }
    // Makes both paths absolute and resolves the "../..": the server's folder is found from the
    // one, and the other goes into LD_PRELOAD as it stands.
    options.holdmar = fs::weakly_canonical(options.holdmar);
    options.shim = fs::weakly_canonical(options.shim);
    // Before any phase, as the servers and this program's own connections must share the namespace
    // entered here.
    if (!PrepareToServe("departure_bench", options.ownNamespace)) {
        return 1;
    }
    // Without --phase all of them run. The table sets the order, so naming a phase twice runs it
    // once, and the first that fails ends the program with 1.
    for (const auto& [name, run] : phases) {
        if ((chosen.empty() || std::find(chosen.begin(), chosen.end(), name) != chosen.end()) &&
            !run(options)) {
            return 1;
        }
    }
    return 0;
}
