// Starting a benchmark's server in a folder and a network namespace of its own; medians of runs.
#include "tools/bench/bench_server.h"

#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tools/bench/bench_net.h"

namespace fs = std::filesystem;

namespace bench {

namespace {
// Runs a server program in a throwaway copy of its folder, waits until it answers, ends or
// restarts it, and sums up and prints the figures of runs. KeepServersOnOneCpu fills the two
// variables here, Launch reads serverCpu in the forked child and Unpin gives everyCpu back to a
// running server, so pinning has to be asked for before a server starts. PrepareToServe comes
// first too, since a child gets its network namespace at the fork.
int serverCpu = -1;
cpu_set_t everyCpu;  // what this process could use before KeepServersOnOneCpu
}  // namespace

// Copies the program and the folders beside it, but no loose files, and starts the copy; the
// caller still has to call WaitUntilServing.
ServerProcess::ServerProcess(const fs::path& program, const std::vector<std::string>& arguments,
                             std::uint16_t port, Environment environment)
    : arguments_(arguments), environment_(std::move(environment)), port_(port) {
    char pattern[] = "/tmp/fanout_bench.XXXXXX";
    folder_ = ::mkdtemp(pattern);
    for (const auto& entry : fs::directory_iterator(program.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (entry.path() == program ||
            (entry.is_directory() && name != "CMakeFiles" && !name.ends_with("_autogen"))) {
            fs::copy(entry.path(), folder_ / name, fs::copy_options::recursive);
        }
    }
    program_ = folder_ / program.filename();
    Launch();
}

// The child sets itself up between fork and exec, so the pinning, the redirected streams and the
// variables reach the server and leave the benchmark as it was.
void ServerProcess::Launch() {
    std::fflush(nullptr);  // nothing buffered may be written twice
    pid_ = ::fork();
    if (pid_ == 0) {
        if (serverCpu >= 0) {
            cpu_set_t only;
            CPU_ZERO(&only);
            CPU_SET(serverCpu, &only);
            ::sched_setaffinity(0, sizeof only, &only);
        }
        std::freopen("/dev/null", "r", stdin);
        std::freopen((folder_ / "stdout.txt").c_str(), "a", stdout);
        std::freopen((folder_ / "stderr.txt").c_str(), "a", stderr);
        for (const auto& [name, value] : environment_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(program_.c_str())};
        for (const std::string& argument : arguments_) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program_.c_str(), argv.data());
        // Reached only when execv fails: the child is still a copy of the benchmark and must end
        // without running its exit handlers. WaitUntilServing then finds it ended and gives false.
        std::_Exit(127);
    }
}

ServerProcess::~ServerProcess() {
    Stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void ServerProcess::Stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    // 200 turns of 50 ms are the 10 s of grace; waitpid gives 0 while the server is still ending.
    for (int i = 0; i < 200 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Kill();
}

void ServerProcess::Kill() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // With -1 a later Stop or Kill returns at once, as when Restart or the destructor follows a
    // Kill.
    pid_ = -1;
}

bool ServerProcess::Restart() {
    Stop();
    Launch();
    return WaitUntilServing();
}

void ServerProcess::Unpin() const {
    if (serverCpu < 0) {
        return;
    }
    // Affinity belongs to a thread, not to the process, so each entry of the task folder, named by
    // its thread id, is set by itself.
    const fs::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        const pid_t thread = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
        ::sched_setaffinity(thread, sizeof everyCpu, &everyCpu);
    }
}

bool ServerProcess::Running() const {
    return ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

bool ServerProcess::WaitUntilServing() {
    // Each attempt makes a new connection. With the 20 ms pause, 3000 failed attempts last at
    // least a minute; a server that has ended stops the wait at once.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (::waitpid(pid_, nullptr, WNOHANG) != 0) {
            return false;
        }
        const int descriptor = StartConnect(port_);
        pollfd watch{descriptor, POLLOUT, 0};
        ::poll(&watch, 1, 100);
        // A non-blocking connect that fails leaves its errno in SO_ERROR, ECONNREFUSED for
        // instance while nothing listens yet.
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0 && WriteAll(descriptor, "top")) {
            char reply[64];
            watch = pollfd{descriptor, POLLIN, 0};
            const bool answered =
                ::poll(&watch, 1, AnswerMs) > 0 && ::recv(descriptor, reply, sizeof reply, 0) > 0;
            ::close(descriptor);
            if (answered) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return true;
            }
        } else {
            ::close(descriptor);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool PrepareToServe(const char* program, bool ownNamespace) {
    ::signal(SIGPIPE, SIG_IGN);
    if (!ownNamespace) {
        return true;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr,
                     "%s: no network namespace of its own (%s); run as root or pass "
                     "--shared-network\n",
                     program, std::strerror(errno));
        return false;
    }
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    ::ioctl(control, SIOCGIFFLAGS, &request);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    const bool up = ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
    ::close(control);
    return up;
}

int KeepServersOnOneCpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) {
        return -1;
    }
    // With processors 0 to 7 allowed, the server gets 7 and this process keeps 0 to 6. At least
    // two are set here, so the search ends.
    int last = CPU_SETSIZE - 1;
    while (!CPU_ISSET(last, &allowed)) {
        --last;
    }
    everyCpu = allowed;
    CPU_CLR(last, &allowed);
    if (::sched_setaffinity(0, sizeof allowed, &allowed) != 0) {
        return -1;
    }
    serverCpu = last;
    return last;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

Figures MedianFigures(const std::vector<Figures>& runs) {
    Figures medians;
    if (runs.empty()) {
        return medians;
    }
    for (const auto& [key, ignored] : runs.front()) {
        std::vector<double> values;
        for (const Figures& run : runs) {
            if (run.contains(key)) {
                values.push_back(run.at(key));
            }
        }
        medians[key] = Median(values);
    }
    return medians;
}

void Report(const std::string& name, const Figures& figures, int nameWidth, int digits) {
    std::printf("  %-*s", nameWidth, name.c_str());
    for (const auto& [key, value] : figures) {
        // The digits are significant ones: with 4 of them 0.123456 prints as 0.1235 and 12346 as
        // 1.235e+04.
        std::printf(" %s=%.*g", key.c_str(), digits, value);
    }
    std::printf("\n");
    std::fflush(stdout);
}

fs::path ProgramFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

bool TakeRunOption(int argc, char** argv, int& i, RunOptions& options) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--runs" && hasValue) {
        // Text that is no number reads as 0 and becomes 1 run. Moving i past the value keeps the
        // caller's loop from taking it for an option.
        options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--seconds" && hasValue) {
        options.seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (argument == "--holdmar" && hasValue) {
        options.holdmar = fs::weakly_canonical(argv[++i]);
    } else if (argument == "--shared-network") {
        options.ownNamespace = false;
    } else {
        return false;
    }
    return true;
}

}  // namespace bench
