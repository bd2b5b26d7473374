// What the benchmarks that start a server share: a network namespace of their own, the server
// started from a temporary copy of its folder, and the medians of their runs' figures.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline constexpr std::uint16_t GamePort = 7000;
// How long a server may take to answer a setup step or the probe.
inline constexpr int AnswerMs = 10000;

// Variables set in a server's environment, such as LD_PRELOAD.
using Environment = std::vector<std::pair<std::string, std::string>>;

// A server process started in a temporary copy of its folder, ended (SIGTERM, then SIGKILL)
// and its folder removed when the object goes.
class ServerProcess {
  public:
    // The server listens on port (the game's unless said).
    ServerProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  std::uint16_t port = GamePort, Environment environment = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    pid_t Pid() const { return pid_; }
    std::uint16_t Port() const { return port_; }
    // The server's copy of its folder, which outlives a kill and a restart.
    const std::filesystem::path& Folder() const { return folder_; }
    // The process has not ended.
    bool Running() const;
    // Lets every thread of the server, and those it starts later, run on any processor this
    // process could when it started (see KeepServersOnOneCpu): for phases whose figures are
    // the latency of a server with worker threads busy beside its game thread.
    void Unpin() const;

    // Waits until a connection is taken: the probe's answer, or for the echo server its slot.
    bool WaitUntilServing();
    // Ends the process at once (SIGKILL) and reaps it; the folder stays.
    void Kill();
    // Starts the program again in the same folder after a kill, and waits until it serves.
    bool Restart();

  private:
    void Launch();
    // SIGTERM, then SIGKILL after 10 s; the process is reaped.
    void Stop();

    std::filesystem::path folder_;
    std::filesystem::path program_;
    std::vector<std::string> arguments_;
    Environment environment_;
    pid_t pid_ = -1;
    std::uint16_t port_;
};

// Moves the process into a network namespace of its own with its loopback up (when asked), so
// that port 7000 meets nothing else, and lets a write to a closed connection fail instead of
// ending the process; false, said on standard error under the program's name, when it cannot.
bool PrepareToServe(const char* program, bool ownNamespace);

// From now on every server starts pinned to one processor, the last this process may use, and
// this process keeps to the others: servers measured against each other then run on the same
// core, and never on the load's. The processor, or -1 (nothing changed) with fewer than two.
// Worker threads started by a pinned server share its processor too.
int KeepServersOnOneCpu();

// A phase's or a run's figures by name.
using Figures = std::map<std::string, double>;

// The middle value (the upper one of an even count); 0 when there are none.
double Median(std::vector<double> values);
// Each figure's median over the runs that have it, named as in the first run.
Figures MedianFigures(const std::vector<Figures>& runs);
// One line: the name in a column of nameWidth, then each figure as key=value to that many digits.
void Report(const std::string& name, const Figures& figures, int nameWidth, int digits);

// The folder of the running program.
std::filesystem::path ProgramFolder();

// What every run of such a benchmark is told: --runs N, --seconds S (a phase), --holdmar PATH
// (holdmar of the same build unless said) and --shared-network (port 7000 must then be free).
struct RunOptions {
    std::filesystem::path holdmar =
        std::filesystem::weakly_canonical(ProgramFolder() / "../../server/holdmar");
    int runs = 3;
    double seconds = 10;
    bool ownNamespace = true;
};

// Takes argv[i], and its value after it, when it is one of those options; false when it is not.
bool TakeRunOption(int argc, char** argv, int& i, RunOptions& options);

}  // namespace bench
