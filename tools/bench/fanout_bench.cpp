// Fan-out benchmark: players entered into the world through the game's own requests, sending
// steps and turns on a fixed beat, each fanned out to every other player on the map; measured
// against holdmar --headless and against a bare epoll server with the same framing and fan-out,
// all three running at once and taking their slices of each phase in turn. It runs in a network
// namespace of its own, so port 7000 (and the bare servers' 7001 and 7002) meet nothing else.
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "tools/bench/bench_load.h"
#include "tools/bench/bench_server.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// How a line of figures is printed.
constexpr int NameWidth = 28;
constexpr int Digits = 3;

// The wrong-password phase's loopers: with its 8 players, the probe and the second address they
// leave 10 of the 70 slots free (see there).
constexpr int WrongPasswordLoops = 50;

struct Options : RunOptions {
    fs::path echo;
    int autosaveSeconds = 3;
    int loginCycles = 3000;
    bool fanoutOnly = false;
    std::string phases;  // only the phases whose names hold this text
    double sliceSeconds = 0.25;
};

// A blocking conversation with the server, for setting players up.
class Session {
  public:
    explicit Session(std::uint16_t port = GamePort) {
        descriptor_ = StartConnect(port);
        pollfd watch{descriptor_, POLLOUT, 0};
        ::poll(&watch, 1, AnswerMs);
    }
    ~Session() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    bool Send(const std::string& name, const std::vector<std::string>& fields) {
        return WriteAll(descriptor_, Request(name, fields));
    }
    // Reads up to the message named name; its pieces' first field, or nothing.
    std::optional<std::string> Until(std::string_view name, std::string* field = nullptr,
                                     std::string_view fieldOf = {}) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(AnswerMs);
        while (Clock::now() < deadline) {
            while (!messages_.empty()) {
                const std::string message = messages_.front();
                messages_.erase(messages_.begin());
                if (field != nullptr && Piece(message, 0) == fieldOf) {
                    *field = std::string(Piece(message, 1));
                }
                if (Piece(message, 0) == name) {
                    return message;
                }
            }
            pollfd watch{descriptor_, POLLIN, 0};
            if (::poll(&watch, 1, 100) <= 0) {
                continue;
            }
            char chunk[65536];
            const ssize_t got = ::recv(descriptor_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                return std::nullopt;
            }
            if (got > 0) {
                framer_.Feed(std::string_view(chunk, static_cast<std::size_t>(got)),
                             [this](std::string_view m) { messages_.emplace_back(m); });
            }
        }
        return std::nullopt;
    }
    // Hands the descriptor over; what was read and not taken is dropped.
    int Release() { return std::exchange(descriptor_, -1); }

  private:
    // Owned by the Session until Release; -1 after that, or when no socket could be made.
    int descriptor_ = -1;
    Framer framer_;
    std::vector<std::string> messages_;
};

// The same number gives the same credentials every time, so the phases can log in to accounts made
// earlier by CreateAccountAndCharacter. RunHoldmar uses numbers 1 to 72.
Account AccountNumber(int i) {
    return Account{"Bench" + std::to_string(i), "pass" + std::to_string(i)};
}

std::vector<std::string> LoginFields(const Account& account) {
    return {account.login, account.password, "0", "0", "1"};
}

// True once every awaited message has come. The text of an ALERTMSG is not looked at, only its
// arrival.
bool CreateAccountAndCharacter(int i) {
    const Account account = AccountNumber(i);
    {
        // The block ends this connection before the log-in opens its own.
        Session maker;
        maker.Send("newaccount", {account.login, account.password});
        if (!maker.Until("ALERTMSG")) {
            return false;
        }
    }
    Session creator;
    creator.Send("login", LoginFields(account));
    if (!creator.Until("ALLCHARS")) {
        return false;
    }
    creator.Send("addchar", {"Runner" + std::to_string(i), "0", "0", "1"});
    return creator.Until("ALERTMSG").has_value();
}

// Logs in, chooses the first character and answers the map check from the cache.
bool EnterWorld(Load& load, int i) {
    Session session;
    session.Send("login", LoginFields(AccountNumber(i)));
    if (!session.Until("ALLCHARS")) {
        return false;
    }
    session.Send("usechar", {"1"});
    std::string slot;
    // The slot is picked out of LOGINOK while waiting for INGAME. AddPlayer needs it below, as the
    // load tells its players apart by slot.
    if (!session.Until("INGAME", &slot, "LOGINOK")) {
        return false;
    }
    session.Send("needmap", {"no"});
    if (!session.Until("MAPDONE")) {
        return false;
    }
    // Release drops whatever the Session read beyond MAPDONE, and the load takes over from there.
    // Without Release the Session's destructor would close the player's connection on return.
    load.AddPlayer(session.Release(), std::atoi(slot.c_str()));
    return true;
}

double CpuUsPerRequest(const PhaseResult& phase) {
    return phase.requests > 0 ? 1e6 * phase.serverCpuSeconds / static_cast<double>(phase.requests)
                              : 0;
}

// One line of figures of a phase.
Figures PhaseFigures(const PhaseResult& phase) {
    Figures figures{
        {"requests", static_cast<double>(phase.requests)},
        {"cpu_us_per_request", CpuUsPerRequest(phase)},
        {"p50_ms", Quantile(phase.latencyMs, 0.5)},
        {"p99_ms", Quantile(phase.latencyMs, 0.99)},
        {"max_ms", Quantile(phase.latencyMs, 1.0)},
        {"gaps", static_cast<double>(phase.gaps)},
        {"longest_gap_ms", phase.longestGapMs},
        {"lost", static_cast<double>(phase.lost)},
        {"out_of_order", static_cast<double>(phase.outOfOrder)},
        {"boots", static_cast<double>(phase.boots)},
    };
    if (!phase.probeMs.empty()) {
        figures["probe_p50_ms"] = Quantile(phase.probeMs, 0.5);
        figures["probe_max_ms"] = Quantile(phase.probeMs, 1.0);
        figures["second_address_login_max_ms"] = Quantile(phase.secondAddressLoginMs, 1.0);
        figures["second_address_logins"] = static_cast<double>(phase.secondAddressLoginMs.size());
        figures["wrong_logins_per_s"] = static_cast<double>(phase.wrongLogins) / phase.seconds;
    }
    if (phase.churnCycles + phase.churnFailures > 0) {
        figures["churn_cycles"] = static_cast<double>(phase.churnCycles);
        figures["churn_failures"] = static_cast<double>(phase.churnFailures);
    }
    return figures;
}

using RunFigures = std::map<std::string, Figures>;

// Everything not named here keeps PhaseSpec's defaults: no side loads, and a gap limit of 20 ms.
PhaseSpec Fanout(const std::string& name, const std::string& request, int rate, int players,
                 double seconds) {
    PhaseSpec spec;
    spec.name = name;
    spec.request = request;
    spec.rate = rate;
    spec.players = players;
    spec.seconds = seconds;
    return spec;
}

PhaseSpec EvenlySpaced(PhaseSpec spec) {
    spec.name += " even";
    spec.evenBeats = true;
    return spec;
}

bool Chosen(const Options& options, const std::string& name) {
    return name.find(options.phases) != std::string::npos;
}

std::vector<PhaseSpec> FanoutPhases(const Options& options) {
    const double seconds = options.seconds;
    std::vector<PhaseSpec> phases{
        Fanout("playerdir 70x10", "playerdir", 10, 70, seconds),
        Fanout("playerdir 70x20", "playerdir", 20, 70, seconds),
        Fanout("playerdir 70x25", "playerdir", 25, 70, seconds),
        Fanout("playermove 70x25", "playermove", 25, 70, seconds),
        EvenlySpaced(Fanout("playerdir 70x25", "playerdir", 25, 70, seconds)),
        EvenlySpaced(Fanout("playermove 70x25", "playermove", 25, 70, seconds))};
    std::erase_if(phases, [&](const PhaseSpec& spec) { return !Chosen(options, spec.name); });
    return phases;
}

// A server under the fan-out load, its figures named with its prefix.
struct Contender {
    std::string prefix;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Load> load;
};

// The bare servers' figures are named for the way they write.
const char* const EchoPerRequest = "echo ";
const char* const EchoPerTurn = "echo per turn ";

std::unique_ptr<Contender> StartEcho(const Options& options, const char* prefix,
                                     std::uint16_t port) {
    auto echo = std::make_unique<Contender>();
    echo->prefix = prefix;
    std::vector<std::string> arguments{"--port", std::to_string(port)};
    if (prefix == EchoPerTurn) {
        arguments.emplace_back("--per-turn");
    }
    echo->server = std::make_unique<ServerProcess>(options.echo, arguments, port);
    if (!echo->server->WaitUntilServing()) {
        std::fprintf(stderr, "fanout_bench: the echo server does not serve\n");
        return nullptr;
    }
    echo->load = std::make_unique<Load>(port);
    for (int i = 0; i < MaxSlots; ++i) {
        Session session(port);
        std::string slot;
        session.Until("LOGINOK", &slot, "LOGINOK");
        echo->load->AddPlayer(session.Release(), std::atoi(slot.c_str()));
    }
    echo->load->Quiet(300);
    return echo;
}

// Takes the accounts from and to inclusive, in order, so starting at 1 account i becomes the
// load's player i - 1. DropPlayersFrom in RunHoldmar relies on that.
bool EnterPlayers(Load& load, int from, int to) {
    for (int i = from; i <= to; ++i) {
        if (!EnterWorld(load, i)) {
            std::fprintf(stderr, "fanout_bench: player %d could not enter the world\n", i);
            return false;
        }
    }
    load.Quiet(500);
    return true;
}

// holdmar with its accounts made and its 70 players in the world.
std::unique_ptr<Contender> StartHoldmar(const Options& options, int accounts) {
    auto holdmar = std::make_unique<Contender>();
    holdmar->server =
        std::make_unique<ServerProcess>(options.holdmar, std::vector<std::string>{"--headless"});
    if (!holdmar->server->WaitUntilServing()) {
        std::fprintf(stderr, "fanout_bench: holdmar does not serve\n");
        return nullptr;
    }
    for (int i = 1; i <= accounts; ++i) {
        if (!CreateAccountAndCharacter(i)) {
            std::fprintf(stderr, "fanout_bench: account %d could not be made\n", i);
            return nullptr;
        }
    }
    holdmar->load = std::make_unique<Load>(GamePort);
    if (!EnterPlayers(*holdmar->load, 1, MaxSlots)) {
        return nullptr;
    }
    return holdmar;
}

// The key of holdmar's ratio to a bare server, named for the way that one writes.
std::string RatioKey(const std::string& prefix) {
    return prefix == EchoPerTurn ? "cpu_ratio_to_echo_per_turn" : "cpu_ratio_to_echo";
}

// Each fan-out phase is cut into short slices, and the servers take their slices in turn, in an
// order that shifts by one each round. The machine's speed, which here flips between two levels
// a fifth apart within seconds, then weighs on every server alike. A phase's figures are the sums
// of its slices; holdmar's ratio to each bare server is the median over the rounds of its slice's
// CPU per request to the bare server's in the same round, so that a round in which the speed
// flipped between the two slices counts as one round of many.
void RunFanout(const Options& options, const std::vector<Contender*>& contenders,
               RunFigures& figures) {
    for (const PhaseSpec& spec : FanoutPhases(options)) {
        const int rounds =
            std::max(1, static_cast<int>(std::lround(spec.seconds / options.sliceSeconds)));
        PhaseSpec slice = spec;
        slice.seconds = spec.seconds / rounds;
        std::vector<PhaseResult> totals(contenders.size());
        std::vector<std::vector<double>> ratios(contenders.size());
        for (int round = 0; round < rounds; ++round) {
            std::vector<double> cpu(contenders.size());
            for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
                const std::size_t k = (static_cast<std::size_t>(round) + turn) % contenders.size();
                Contender& contender = *contenders[k];
                const PhaseResult result = contender.load->Run(slice, contender.server->Pid());
                cpu[k] = CpuUsPerRequest(result);
                Accumulate(totals[k], result);
                contender.load->Quiet(100);
            }
            for (std::size_t k = 1; k < contenders.size(); ++k) {
                if (cpu[k] > 0) {
                    ratios[k].push_back(cpu[0] / cpu[k]);
                }
            }
        }
        const std::string holdmar = contenders[0]->prefix + spec.name;
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            figures[contenders[k]->prefix + spec.name] = PhaseFigures(totals[k]);
            if (k > 0 && !ratios[k].empty()) {
                figures[holdmar][RatioKey(contenders[k]->prefix)] = Median(ratios[k]);
            }
        }
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            const std::string name = contenders[k]->prefix + spec.name;
            Report(name, figures[name], NameWidth, Digits);
        }
    }
}

void RunHoldmar(const Options& options, RunFigures& figures) {
    const int accounts = MaxSlots + 2;
    std::unique_ptr<Contender> holdmar = StartHoldmar(options, accounts);
    if (!holdmar) {
        return;
    }
    if (!FanoutPhases(options).empty()) {
        std::unique_ptr<Contender> echo = StartEcho(options, EchoPerRequest, GamePort + 1);
        std::unique_ptr<Contender> echoPerTurn = StartEcho(options, EchoPerTurn, GamePort + 2);
        if (!echo || !echoPerTurn) {
            return;
        }
        RunFanout(options, {holdmar.get(), echo.get(), echoPerTurn.get()}, figures);
    }
    // The side loads keep the password checkers busy beside the game thread, as they would be
    // on any processor a server has; pinned, the two would share one.
    holdmar->server->Unpin();
    Load& load = *holdmar->load;
    ServerProcess& server = *holdmar->server;
    auto run = [&](const PhaseSpec& spec) {
        figures[spec.name] = PhaseFigures(load.Run(spec, server.Pid()));
        Report(spec.name, figures[spec.name], NameWidth, Digits);
        load.Quiet(300);
    };
    if (options.fanoutOnly) {
        return;
    }

    // Ten of the 70 slots log in and out back to back while 60 play.
    PhaseSpec churn =
        Fanout("playermove 60x25 + 10 logging in and out", "playermove", 25, 60, options.seconds);
    if (Chosen(options, churn.name)) {
        load.DropPlayersFrom(60);
        load.Quiet(500);
        for (int i = 61; i <= 70; ++i) {
            churn.churners.push_back(AccountNumber(i));
        }
        run(churn);
    }

    // Wrong passwords from connections of one address while 8 play; the probe and a correct
    // log-in from another address come beside them. Slots are left free: with all 70 taken, the
    // probe and the log-in wait for one, and a connection closed by its client holds its slot
    // until the server has read the close.
    const int playing = 8;
    PhaseSpec wrong =
        Fanout("playermove 8x25 + " + std::to_string(WrongPasswordLoops) + " wrong passwords",
               "playermove", 25, playing, options.seconds);
    if (Chosen(options, wrong.name)) {
        load.DropPlayersFrom(playing);
        load.Quiet(500);
        wrong.wrongPasswordLoops = WrongPasswordLoops;
        wrong.wrongPasswordFor = AccountNumber(1);
        wrong.probes = true;
        wrong.secondAddressLogin = AccountNumber(accounts);
        run(wrong);
    }

    const std::string cycles = "idle after login cycles";
    if (!Chosen(options, cycles)) {
        return;
    }
    load.DropPlayersFrom(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const long rssBefore = RssKiB(server.Pid());
    const auto started = Clock::now();
    long failures = 0;
    for (int cycle = 0; cycle < options.loginCycles; ++cycle) {
        Session session;
        session.Send("login", LoginFields(AccountNumber(1 + cycle % accounts)));
        failures += session.Until("ALLCHARS") ? 0 : 1;
    }
    const double cycleSeconds = MsBetween(started, Clock::now()) / 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    figures[cycles] = {{"rss_before_mib", static_cast<double>(rssBefore) / 1024},
                       {"rss_after_mib", static_cast<double>(RssKiB(server.Pid())) / 1024},
                       {"cycles", static_cast<double>(options.loginCycles)},
                       {"failed", static_cast<double>(failures)},
                       {"cycles_per_s", options.loginCycles / cycleSeconds}};
    Report(cycles, figures[cycles], NameWidth, Digits);
}

// Searches the program's help text for the option. The quotes keep a path with blanks whole, and
// 2>&1 catches help written to the error stream. If the program can't be run, the option isn't
// found and the answer is false.
bool HoldmarSaysItTakes(const fs::path& holdmar, const std::string& option) {
    const std::string command = "'" + holdmar.string() + "' --help 2>&1";
    FILE* help = ::popen(command.c_str(), "r");
    std::string text;
    char chunk[4096];
    // A line longer than the chunk comes in parts that are joined again, so the option's name
    // can't be missed at a boundary.
    while (help != nullptr && std::fgets(chunk, sizeof chunk, help) != nullptr) {
        text += chunk;
    }
    if (help != nullptr) {
        ::pclose(help);
    }
    return text.find(option) != std::string::npos;
}

void RunAutosave(const Options& options, RunFigures& figures) {
    PhaseSpec spec = Fanout("playermove 70x25 across autosaves", "playermove", 25, 70,
                            std::max(options.seconds, 2.5 * options.autosaveSeconds));
    spec.gapMs = 10;
    if (!Chosen(options, spec.name)) {
        return;
    }
    if (!HoldmarSaysItTakes(options.holdmar, "--autosave-seconds")) {
        std::printf("  autosave phase skipped: holdmar has no --autosave-seconds\n");
        return;
    }
    ServerProcess server(options.holdmar, {"--headless", "--autosave-seconds",
                                           std::to_string(options.autosaveSeconds)});
    if (!server.WaitUntilServing()) {
        std::fprintf(stderr, "fanout_bench: holdmar does not serve\n");
        return;
    }
    server.Unpin();  // the writer's saves run beside the game thread
    for (int i = 1; i <= MaxSlots; ++i) {
        if (!CreateAccountAndCharacter(i)) {
            return;
        }
    }
    Load load(GamePort);
    if (!EnterPlayers(load, 1, MaxSlots)) {
        return;
    }
    figures[spec.name] = PhaseFigures(load.Run(spec, server.Pid()));
    Report(spec.name, figures[spec.name], NameWidth, Digits);
}

void ReportMedians(const std::vector<RunFigures>& runs) {
    std::printf("\nMedians of %zu runs:\n", runs.size());
    for (const auto& [name, first] : runs.front()) {
        std::vector<Figures> phases;
        for (const RunFigures& run : runs) {
            if (run.contains(name)) {
                phases.push_back(run.at(name));
            }
        }
        Figures medians = MedianFigures(phases);
        // Each ratio is taken within a run, then its median over the runs.
        for (const char* key : {"cpu_ratio_to_echo", "cpu_ratio_to_echo_per_turn"}) {
            std::vector<double> ratios;
            for (const RunFigures& run : runs) {
                if (run.contains(name) && run.at(name).contains(key)) {
                    ratios.push_back(run.at(name).at(key));
                }
            }
            if (!ratios.empty()) {
                medians[key] = Median(ratios);
            }
        }
        Report(name, medians, NameWidth, Digits);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    options.echo = ProgramFolder() / "fanout_echo";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (TakeRunOption(argc, argv, i, options)) {
            continue;
        }
        if (argument == "--autosave-seconds" && hasValue) {
            options.autosaveSeconds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--login-cycles" && hasValue) {
            options.loginCycles = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--slice" && hasValue) {
            options.sliceSeconds = std::max(0.1, std::atof(argv[++i]));
        } else if (argument == "--fanout-only") {
            options.fanoutOnly = true;
        } else if (argument == "--phases" && hasValue) {
            options.phases = argv[++i];
        } else {
            std::fprintf(stderr,
                         "Usage: fanout_bench [--runs N] [--seconds S] [--autosave-seconds N]\n"
                         "                    [--login-cycles N] [--holdmar PATH] "
                         "[--fanout-only]\n"
                         "                    [--phases TEXT] [--slice S] [--shared-network]\n");
            return 2;
        }
    }
    if (!PrepareToServe("fanout_bench", options.ownNamespace)) {
        return 1;
    }
    if (const int cpu = KeepServersOnOneCpu(); cpu >= 0) {
        std::printf("Servers on processor %d, the load on the others\n", cpu);
    }
    std::vector<RunFigures> runs;
    for (int run = 1; run <= options.runs; ++run) {
        std::printf("Run %d of %d\n", run, options.runs);
        RunFigures figures;
        RunHoldmar(options, figures);
        if (!options.fanoutOnly) {
            RunAutosave(options, figures);
        }
        runs.push_back(figures);
    }
    ReportMedians(runs);
    return 0;
}
