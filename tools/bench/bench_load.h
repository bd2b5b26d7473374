// The fan-out benchmark's load: players in the world sending on a fixed beat, and the side loads
// that may run beside them (log-ins and log-outs, wrong passwords, status probes, a correct log-in
// from a second address), all in one epoll loop on one thread.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/bench/bench_net.h"

namespace bench {

inline constexpr int MaxSlots = 70;

// A player in the world, over its own connection.
struct Player {
    int descriptor = -1;
    int slot = 0;
    int x = 8;  // where the server has it
    Framer framer;
    bool open = true;
};

struct Account {
    std::string login;
    std::string password;
};

struct PhaseSpec {
    std::string name;
    std::string request = "playerdir";  // or "playermove"
    int rate = 25;                      // requests a second per player
    double seconds = 10;
    int players = 0;         // the first players of the load that play
    bool evenBeats = false;  // the players' beats spread evenly over the period, not at random
    // Side loads: accounts logging in and out back to back, connections looping a wrong
    // password for one account, and the probe and a correct log-in from 127.0.0.2.
    std::vector<Account> churners;
    int wrongPasswordLoops = 0;
    Account wrongPasswordFor;
    bool probes = false;
    Account secondAddressLogin;
    double gapMs = 20;  // a longer time in which broadcasts were owed and none came counts
};

struct PhaseResult {
    std::string name;
    double seconds = 0;
    long requests = 0;
    double serverCpuSeconds = 0;
    std::vector<float> latencyMs;  // request to arrival, for every recipient
    long gaps = 0;
    double longestGapMs = 0;
    long lost = 0;
    long outOfOrder = 0;
    long boots = 0;
    long churnCycles = 0;
    long churnFailures = 0;
    long wrongLogins = 0;
    std::vector<float> probeMs;
    std::vector<float> secondAddressLoginMs;
};

class Load {
  public:
    explicit Load(std::uint16_t port);
    ~Load();

    // Takes over a player's connection (its setup done and read to its end).
    void AddPlayer(int descriptor, int slot, std::string pending = {});
    // Closes the players from index on; the server sees them leave.
    void DropPlayersFrom(std::size_t index);
    std::size_t PlayerCount() const { return players_.size(); }

    // Runs the phase against the server of that pid and measures it.
    PhaseResult Run(const PhaseSpec& spec, pid_t server);
    // Reads and drops what comes to the players for ms.
    void Quiet(int ms);

  private:
    struct Side;
    struct Sent {
        Clock::time_point at;
        int value;
    };

    void ReadPlayer(std::size_t index, Clock::time_point now, PhaseResult& result, bool counting);
    void HandleBroadcast(std::size_t receiver, std::string_view message, Clock::time_point now,
                         PhaseResult& result);
    int NextValue(std::size_t index, const std::string& request);

    std::uint16_t port_;
    int events_;
    std::vector<std::unique_ptr<Player>> players_;
    std::array<int, MaxSlots + 1> playerOfSlot_{};
    std::vector<std::vector<Sent>> sent_;
    std::vector<std::vector<int>> received_;  // [receiver][sender]
    Clock::time_point lastProgress_{};        // the last arrival, or a send when nothing was owed
    long owed_ = 0;                           // broadcasts sent for and not yet arrived
    bool sending_ = false;
    double gapMs_ = 20;
};

// Adds a slice of a phase to the phase's figures so far: counts and times summed, the arrivals'
// times and the probes' joined, the longest gap the longer of the two.
void Accumulate(PhaseResult& total, const PhaseResult& slice);

// The value at a fraction (0 to 1) of the sorted values; 0 when there are none.
double Quantile(std::vector<float> values, double fraction);

}  // namespace bench
