// Flood benchmark: connections that never log in send as fast as loopback takes them, each one
// connecting again once the server drops it, while the status probe asks the player count and the
// server's resident memory is sampled. It reports how much the server grew, how long the probe
// waited at worst, and whether every flooder got its alert and was dropped.
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/bench/bench_net.h"
#include "tools/bench/bench_server.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// How a line of figures is printed.
constexpr int NameWidth = 8;
constexpr int Digits = 4;

constexpr auto ProbeEvery = std::chrono::milliseconds(50);
constexpr auto SampleEvery = std::chrono::milliseconds(5);
// How long a connection still flooding when the time is up may take to be dropped.
constexpr auto DropWithin = std::chrono::milliseconds(3000);

struct Options : RunOptions {
    int flooders = 8;
};

// One flooding connection from its connect to its end.
struct Connection {
    bool alerted = false;
    bool dropped = false;  // the server ended it
    double msToAlert = 0;  // from the connect
    long long bytesSent = 0;
};

// Requests of a name that nothing handles, back to back: every byte is framing and flood control.
std::string FloodBytes() {
    std::string bytes;
    const std::string message = MessageWriter("flood").Text(std::string(40, 'x')).Finish();
    while (bytes.size() < 65536) {
        bytes += message;
    }
    return bytes;
}

// Floods one connection until the server ends it, or until stopAt (with DropWithin more for the
// server to drop it) when it does not.
Connection FloodOnce(const std::string& flood, Clock::time_point stopAt) {
    Connection connection;
    const Clock::time_point started = Clock::now();
    const int descriptor = StartConnect(GamePort);
    if (descriptor < 0) {
        return connection;
    }
    Framer framer;
    std::size_t offset = 0;
    char chunk[65536];
    while (Clock::now() < stopAt + DropWithin) {
        pollfd watch{descriptor, POLLIN | POLLOUT, 0};
        if (::poll(&watch, 1, 100) <= 0) {
            continue;
        }
        if (watch.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                connection.dropped = true;
                break;
            }
            if (got > 0) {
                framer.Feed(std::string_view(chunk, static_cast<std::size_t>(got)),
                            [&](std::string_view message) {
                                if (!connection.alerted && Piece(message, 0) == "ALERTMSG") {
                                    connection.alerted = true;
                                    connection.msToAlert = MsBetween(started, Clock::now());
                                }
                            });
            }
        }
        if (watch.revents & POLLOUT) {
            const ssize_t put = ::send(descriptor, flood.data() + offset, flood.size() - offset,
                                       MSG_DONTWAIT | MSG_NOSIGNAL);
            if (put > 0) {
                connection.bytesSent += put;
                offset = (offset + static_cast<std::size_t>(put)) % flood.size();
            } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                connection.dropped = true;
                break;
            }
        }
    }
    ::close(descriptor);
    return connection;
}

// The time from connecting to the probe's answer; negative when none came.
double ProbeOnce() {
    const Clock::time_point started = Clock::now();
    const int descriptor = StartConnect(GamePort);
    if (descriptor < 0) {
        return -1;
    }
    pollfd watch{descriptor, POLLOUT, 0};
    ::poll(&watch, 1, AnswerMs);
    double ms = -1;
    if (WriteAll(descriptor, "top")) {
        watch = pollfd{descriptor, POLLIN, 0};
        char reply[16];
        if (::poll(&watch, 1, AnswerMs) > 0 && ::recv(descriptor, reply, sizeof reply, 0) == 3) {
            ms = MsBetween(started, Clock::now());
        }
    }
    ::close(descriptor);
    return ms;
}

Figures RunOnce(const Options& options) {
    ServerProcess server(options.holdmar, {"--headless"});
    if (!server.WaitUntilServing()) {
        std::fprintf(stderr, "flood_bench: holdmar does not serve\n");
        return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const pid_t pid = server.Pid();
    const long rssBefore = StatusKiB(pid, "VmRSS");
    const long peakBefore = StatusKiB(pid, "VmHWM");
    const double cpuBefore = CpuSeconds(pid);

    const std::string flood = FloodBytes();
    const Clock::time_point begin = Clock::now();
    const Clock::time_point stopAt = begin + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(options.seconds));
    std::mutex lock;
    std::vector<Connection> connections;
    std::vector<float> probeMs;
    long probesUnanswered = 0;
    std::atomic<long> rssPeak{rssBefore};
    std::atomic<bool> flooding{true};

    std::vector<std::thread> threads;
    for (int i = 0; i < options.flooders; ++i) {
        threads.emplace_back([&] {
            while (Clock::now() < stopAt) {
                const Connection connection = FloodOnce(flood, stopAt);
                const std::lock_guard<std::mutex> held(lock);
                connections.push_back(connection);
            }
        });
    }
    std::thread prober([&] {
        while (flooding) {
            const Clock::time_point next = Clock::now() + ProbeEvery;
            const double ms = ProbeOnce();
            {
                const std::lock_guard<std::mutex> held(lock);
                if (ms < 0) {
                    ++probesUnanswered;
                } else {
                    probeMs.push_back(static_cast<float>(ms));
                }
            }
            std::this_thread::sleep_until(next);
        }
    });
    std::thread sampler([&] {
        while (flooding) {
            rssPeak = std::max(rssPeak.load(), StatusKiB(pid, "VmRSS"));
            std::this_thread::sleep_for(SampleEvery);
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    flooding = false;
    prober.join();
    sampler.join();

    // The kernel's own peak, in case a sample missed it; it counts only when the flood raised it.
    const long peakAfter = StatusKiB(pid, "VmHWM");
    const long peak = std::max(rssPeak.load(), peakAfter > peakBefore ? peakAfter : 0L);
    long long bytes = 0;
    long alerted = 0;
    long dropped = 0;
    std::vector<float> msToAlert;
    for (const Connection& connection : connections) {
        bytes += connection.bytesSent;
        alerted += connection.alerted ? 1 : 0;
        dropped += connection.dropped ? 1 : 0;
        if (connection.alerted) {
            msToAlert.push_back(static_cast<float>(connection.msToAlert));
        }
    }
    std::sort(probeMs.begin(), probeMs.end());
    std::sort(msToAlert.begin(), msToAlert.end());
    auto at = [](const std::vector<float>& sorted, double fraction) {
        return sorted.empty()
                   ? 0.0
                   : static_cast<double>(sorted[std::min(
                         sorted.size() - 1,
                         static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))]);
    };
    return Figures{
        {"rss_before_mib", static_cast<double>(rssBefore) / 1024},
        {"rss_growth_mib", static_cast<double>(peak - rssBefore) / 1024},
        {"probe_p50_ms", at(probeMs, 0.5)},
        {"probe_max_ms", at(probeMs, 1.0)},
        {"probes", static_cast<double>(probeMs.size())},
        {"probes_unanswered", static_cast<double>(probesUnanswered)},
        {"connections", static_cast<double>(connections.size())},
        {"alerted", static_cast<double>(alerted)},
        {"dropped", static_cast<double>(dropped)},
        {"alert_p50_ms", at(msToAlert, 0.5)},
        {"alert_max_ms", at(msToAlert, 1.0)},
        {"flood_mib_per_s", static_cast<double>(bytes) / (1024.0 * 1024.0) / options.seconds},
        {"server_cpu_s", CpuSeconds(pid) - cpuBefore},
        {"server_alive", server.Running() ? 1.0 : 0.0},
    };
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (TakeRunOption(argc, argv, i, options)) {
            continue;
        }
        if (argument == "--flooders" && hasValue) {
            options.flooders = std::clamp(std::atoi(argv[++i]), 1, 60);
        } else {
            std::fprintf(stderr,
                         "Usage: flood_bench [--runs N] [--seconds S] [--flooders N] "
                         "[--holdmar PATH]\n"
                         "                   [--shared-network]\n");
            return 2;
        }
    }
    if (!PrepareToServe("flood_bench", options.ownNamespace)) {
        return 1;
    }
    std::vector<Figures> runs;
    for (int run = 1; run <= options.runs; ++run) {
        runs.push_back(RunOnce(options));
        Report("run " + std::to_string(run), runs.back(), NameWidth, Digits);
    }
    std::printf("\nMedians of %zu runs:\n", runs.size());
    Report("median", MedianFigures(runs), NameWidth, Digits);
    return 0;
}
