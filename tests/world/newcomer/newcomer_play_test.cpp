// Newcomers of every class played through the starter world, several runs side by side: each run
// is this program again with --play, in a network namespace of its own (so that its server has
// its own game port), with a fresh copy of build/server. VELMAR_NEWCOMER_RUNS sets the runs per
// class (3 by default; 10 for the figures in the README), VELMAR_NEWCOMER_SEED the first seed
// (by default one from the clock, printed), VELMAR_NEWCOMER_PARALLEL the runs at once (9), and
// VELMAR_NEWCOMER_FREEZE_MS, when set, stops each run's server for up to that long at moments of
// chance, as a crowded machine does.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/holdmar_process.h"
#include "world/newcomer/newcomer.h"

namespace {

const char* const ClassNames[] = {"Warrior", "Mage", "Ranger"};

int Setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// A network namespace of this process's own, its loopback up.
bool OwnNetwork(std::string& why) {
    if (unshare(CLONE_NEWNET) != 0) {
        why = std::string("unshare: ") + std::strerror(errno);
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0) {
        close(fd);
    }
    if (!up) {
        why = std::string("loopback: ") + std::strerror(errno);
    }
    return up;
}

// One run: its server, its newcomer, and a line of result on standard output.
int PlayOne(int classNum, unsigned seed) {
    HoldmarProcess server(ServerWorld::Starter);
    if (!server.Start()) {
        std::cout << "RESULT " << classNum << ' ' << seed
                  << " 0 0 0 0 0 the server did not start\n";
        return 1;
    }
    // The stand-in for a crowded machine: the server stopped now and then, its answers held back.
    std::atomic<bool> playing{true};
    std::thread stutter;
    if (const int freeze = Setting("VELMAR_NEWCOMER_FREEZE_MS", 0); freeze > 0) {
        stutter = std::thread([&server, &playing, freeze, seed] {
            std::mt19937 random(seed);
            while (playing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(
                    std::uniform_int_distribution<int>(200, 1500)(random)));
                server.Signal(SIGSTOP);
                std::this_thread::sleep_for(std::chrono::milliseconds(
                    std::uniform_int_distribution<int>(freeze / 4, freeze)(random)));
                server.Signal(SIGCONT);
            }
        });
    }
    newcomer::Newcomer player(seed);
    const newcomer::Outcome outcome = player.Play(classNum);
    playing = false;
    if (stutter.joinable()) {
        stutter.join();
    }
    std::cout << "RESULT " << classNum << ' ' << seed << ' ' << outcome.reached << ' '
              << outcome.deaths << ' ' << static_cast<int>(outcome.seconds) << ' '
              << outcome.experience << ' ' << outcome.goblins << ' ' << outcome.end << std::endl;
    server.Stop();
    return 0;
}

struct RunResult {
    int classNum = 0;
    unsigned seed = 0;
    bool reached = false;
    int deaths = 0, seconds = 0, experience = 0, goblins = 0;
    std::string end;
    // What a newcomer should do: three goblins hunted and the crypt reached, never killed.
    bool Clean() const { return reached && goblins >= newcomer::GoblinsToHunt && deaths == 0; }
};

// Runs every newcomer in its own process, a few at a time, and reads their results.
std::vector<RunResult> PlayAll(int runsPerClass, unsigned firstSeed, int parallel) {
    std::deque<RunResult> waiting;
    for (int run = 0; run < runsPerClass; ++run) {
        for (int classNum = 0; classNum < 3; ++classNum) {
            RunResult waits;
            waits.classNum = classNum;
            waits.seed = firstSeed + static_cast<unsigned>(run * 3 + classNum);
            waiting.push_back(waits);
        }
    }
    // A run that has not ended well past its own limit is stopped, and counts as stalled.
    const auto hardLimit = newcomer::RunLimit + std::chrono::seconds(60);
    struct Running {
        RunResult run;
        std::unique_ptr<QProcess> process;
        newcomer::Clock::time_point start;
    };
    std::vector<RunResult> done;
    std::vector<Running> running;
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && static_cast<int>(running.size()) < parallel) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(),
                           {"--play", QString::number(waiting.front().classNum),
                            QString::number(waiting.front().seed)});
            running.push_back({waiting.front(), std::move(process), newcomer::Clock::now()});
            waiting.pop_front();
        }
        for (auto it = running.begin(); it != running.end();) {
            const bool overdue = newcomer::Clock::now() - it->start > hardLimit;
            if (!it->process->waitForFinished(200) && !overdue) {
                ++it;
                continue;
            }
            if (overdue) {
                it->process->kill();
                it->process->waitForFinished(5000);
            }
            RunResult result = it->run;
            std::istringstream out(it->process->readAllStandardOutput().toStdString());
            for (std::string line; std::getline(out, line);) {
                std::istringstream fields(line);
                std::string word;
                int classNum = 0, reached = 0;
                unsigned seed = 0;
                if (fields >> word >> classNum >> seed >> reached >> result.deaths >>
                        result.seconds >> result.experience >> result.goblins &&
                    word == "RESULT") {
                    result.reached = reached != 0;
                    std::getline(fields >> std::ws, result.end);
                }
            }
            if (result.end.empty()) {
                result.end = overdue ? "stopped: it never ended" : "the run gave no result";
            }
            std::cout << ClassNames[result.classNum] << " seed " << result.seed << ": "
                      << result.end << ", " << result.deaths << " deaths, " << result.seconds
                      << " s, " << result.experience << " experience, " << result.goblins
                      << " goblins" << std::endl;
            done.push_back(result);
            it = running.erase(it);
        }
    }
    return done;
}

// Of the runs of each class, all but one in ten (and at least all but one) hunt three goblins in
// the fields and reach the crypt without a death, each within its time limit.
TEST(NewcomerPlay, ANewcomerOfEveryClassHuntsThreeGoblinsAndReachesTheCryptInNineRunsOfTen) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the runs' network namespaces need root";
    }
    const int runs = Setting("VELMAR_NEWCOMER_RUNS", 3);
    const unsigned seed = static_cast<unsigned>(
        Setting("VELMAR_NEWCOMER_SEED", static_cast<int>(std::random_device{}() & 0xFFFFF)));
    std::cout << runs << " runs per class from seed " << seed << std::endl;
    const std::vector<RunResult> results =
        PlayAll(runs, seed, Setting("VELMAR_NEWCOMER_PARALLEL", 9));
    for (int classNum = 0; classNum < 3; ++classNum) {
        int count = 0, clean = 0, reached = 0, deaths = 0, fastest = 0, slowest = 0, total = 0;
        std::ostringstream failed;
        for (const RunResult& run : results) {
            if (run.classNum != classNum) {
                continue;
            }
            ++count;
            reached += run.reached;
            deaths += run.deaths;
            if (run.Clean()) {
                fastest = clean == 0 ? run.seconds : std::min(fastest, run.seconds);
                slowest = std::max(slowest, run.seconds);
                total += run.seconds;
                ++clean;
            } else {
                failed << "\n  seed " << run.seed << ": " << run.end << ", " << run.deaths
                       << " deaths, " << run.goblins << " goblins, " << run.seconds << " s";
            }
        }
        std::cout << ClassNames[classNum] << ": " << clean << " of " << count
                  << " hunted three goblins and reached the crypt with no death (" << reached
                  << " reached it, " << deaths << " deaths in all); clean runs took " << fastest
                  << " s, " << (clean > 0 ? static_cast<double>(total) / clean : 0.0) << " s, "
                  << slowest << " s (fastest, mean, slowest)" << std::endl;
        EXPECT_EQ(count, runs);
        EXPECT_GE(clean, runs - std::max(1, runs / 10)) << ClassNames[classNum] << failed.str();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--play") {
        std::string why;
        if (!OwnNetwork(why)) {
            std::cout << "RESULT " << argv[2] << ' ' << argv[3] << " 0 0 0 0 0 " << why
                      << std::endl;
            return 1;
        }
        QCoreApplication app(argc, argv);
        return PlayOne(std::atoi(argv[2]), static_cast<unsigned>(std::atoll(argv[3])));
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
