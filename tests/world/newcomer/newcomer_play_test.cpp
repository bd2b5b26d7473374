// Newcomers of every class played through the starter world, several runs side by side: each run
// is this program again with --play, in a network namespace of its own (so that its server has
// its own game port), with a fresh copy of build/server. VELMAR_NEWCOMER_RUNS sets the runs per
// class (3 by default; 10 for the figures in the README), VELMAR_NEWCOMER_SEED the first seed
// (by default one from the clock, printed), VELMAR_NEWCOMER_PARALLEL the runs at once (9).
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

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
        std::cout << "RESULT " << classNum << ' ' << seed << " 0 0 0 0 the server did not start\n";
        return 1;
    }
    newcomer::Newcomer player(seed);
    const newcomer::Outcome outcome = player.Play(classNum);
    std::cout << "RESULT " << classNum << ' ' << seed << ' ' << outcome.reached << ' '
              << outcome.deaths << ' ' << static_cast<int>(outcome.seconds) << ' '
              << outcome.experience << ' ' << outcome.end << std::endl;
    server.Stop();
    return 0;
}

struct RunResult {
    int classNum = 0;
    unsigned seed = 0;
    bool reached = false;
    int deaths = 0, seconds = 0, experience = 0;
    std::string end;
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
    std::vector<RunResult> done;
    std::vector<std::pair<RunResult, std::unique_ptr<QProcess>>> running;
    while (!waiting.empty() || !running.empty()) {
        while (!waiting.empty() && static_cast<int>(running.size()) < parallel) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(),
                           {"--play", QString::number(waiting.front().classNum),
                            QString::number(waiting.front().seed)});
            running.emplace_back(waiting.front(), std::move(process));
            waiting.pop_front();
        }
        for (auto it = running.begin(); it != running.end();) {
            if (!it->second->waitForFinished(200)) {
                ++it;
                continue;
            }
            RunResult result = it->first;
            std::istringstream out(it->second->readAllStandardOutput().toStdString());
            for (std::string line; std::getline(out, line);) {
                std::istringstream fields(line);
                std::string word;
                int classNum = 0, reached = 0;
                unsigned seed = 0;
                if (fields >> word >> classNum >> seed >> reached >> result.deaths >>
                        result.seconds >> result.experience &&
                    word == "RESULT") {
                    result.reached = reached != 0;
                    std::getline(fields >> std::ws, result.end);
                }
            }
            if (result.end.empty()) {
                result.end = "the run gave no result";
            }
            std::cout << ClassNames[result.classNum] << " seed " << result.seed << ": "
                      << result.end << ", " << result.deaths << " deaths, " << result.seconds
                      << " s, " << result.experience << " experience" << std::endl;
            done.push_back(result);
            it = running.erase(it);
        }
    }
    return done;
}

// Of the runs of each class, all but one in ten (and at least all but one) reach the crypt with
// at most three deaths within ten minutes.
TEST(NewcomerPlay, ANewcomerOfEveryClassReachesTheCryptInNineRunsOfTen) {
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
        int reached = 0, deaths = 0, slowest = 0, count = 0;
        for (const RunResult& run : results) {
            if (run.classNum == classNum) {
                ++count;
                reached += run.reached;
                deaths += run.deaths;
                slowest = run.reached ? std::max(slowest, run.seconds) : slowest;
            }
        }
        std::cout << ClassNames[classNum] << ": " << reached << " of " << count
                  << " reached the crypt, " << deaths << " deaths in all, the slowest in "
                  << slowest << " s" << std::endl;
        EXPECT_EQ(count, runs);
        EXPECT_GE(reached, runs - std::max(1, runs / 10)) << ClassNames[classNum];
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--play") {
        std::string why;
        if (!OwnNetwork(why)) {
            std::cout << "RESULT " << argv[2] << ' ' << argv[3] << " 0 0 0 0 " << why << std::endl;
            return 1;
        }
        QCoreApplication app(argc, argv);
        return PlayOne(std::atoi(argv[2]), static_cast<unsigned>(std::atoll(argv[3])));
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
