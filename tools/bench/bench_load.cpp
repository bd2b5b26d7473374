// The benchmark's epoll loop: the players' beat, what reaches them, and the side loads.
#include "tools/bench/bench_load.h"

#include <sys/epoll.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace bench {

namespace {
// The tag of an epoll entry: players and side connections are numbered apart.
constexpr std::uint64_t SideTag = std::uint64_t{1} << 32;
// Counted from the start of one probe to the start of the next, not from its end. A probe that
// takes 300 ms is therefore followed by another on the next turn of the loop.
constexpr auto ProbeEvery = std::chrono::milliseconds(250);
constexpr auto SecondAddressEvery = std::chrono::milliseconds(1000);
// The pause after a failed connect or a refused side login, so that a failing side connection does
// not spin through the loop.
constexpr auto RetryAfter = std::chrono::milliseconds(50);
// How long the broadcasts of the last requests may take to arrive once sending stops.
constexpr auto SettleFor = std::chrono::milliseconds(2000);

std::string LoginRequest(const std::string& login, const std::string& password) {
    return Request("login", {login, password, "0", "0", "1"});
}
}  // namespace

// One side connection, used over and over. A descriptor of -1 means it is idle until the time in
// again. The epoll tag holds its index in Run's vector, so that vector must not change once the
// loop has begun.
struct Load::Side {
    enum class Kind { Churn, WrongPassword, Probe, SecondAddress };
    Kind kind = Kind::Probe;
    Account account;
    int descriptor = -1;
    Framer framer;
    int step = 0;  // 0 connecting; then the answers awaited in turn
    Clock::time_point started{};
    Clock::time_point again{};
};

// Adds one slice of a phase to its running total. The samples are joined rather than averaged, so
// a quantile taken later is that of all the slices together. The longest gap is the greatest of
// them, not a sum.
void Accumulate(PhaseResult& total, const PhaseResult& slice) {
    const auto join = [](std::vector<float>& to, const std::vector<float>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    total.name = slice.name;
    total.seconds += slice.seconds;
    total.requests += slice.requests;
    total.serverCpuSeconds += slice.serverCpuSeconds;
    join(total.latencyMs, slice.latencyMs);
    total.gaps += slice.gaps;
    total.longestGapMs = std::max(total.longestGapMs, slice.longestGapMs);
    total.lost += slice.lost;
    total.outOfOrder += slice.outOfOrder;
    total.boots += slice.boots;
    total.churnCycles += slice.churnCycles;
    total.churnFailures += slice.churnFailures;
    total.wrongLogins += slice.wrongLogins;
    join(total.probeMs, slice.probeMs);
    join(total.secondAddressLoginMs, slice.secondAddressLoginMs);
}

// Takes its values by copy because nth_element reorders them. With 10 values, 0.5 gives index 5,
// the sixth smallest; 1.0 would give index 10 and is held to 9, the greatest. An empty set gives
// 0. The fraction must not be negative.
double Quantile(std::vector<float> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(
        std::min<double>(static_cast<double>(values.size() - 1),
                         std::floor(fraction * static_cast<double>(values.size()))));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

Load::Load(std::uint16_t port) : port_(port), events_(::epoll_create1(EPOLL_CLOEXEC)) {}

Load::~Load() {
    DropPlayersFrom(0);
    ::close(events_);
}

// Takes over the descriptor, which is closed when the player is dropped or its connection ends.
// The pending bytes were read before the player came here; their messages are discarded, but
// feeding them keeps the framer in step with the stream.
void Load::AddPlayer(int descriptor, int slot, std::string pending) {
    SetNonBlocking(descriptor);
    auto player = std::make_unique<Player>();
    player->descriptor = descriptor;
    player->slot = slot;
    player->framer.Feed(pending, [](std::string_view) {});
    epoll_event watch{};
    watch.events = EPOLLIN;
    // The tag is the index the player is about to get, so this must come before the push_back
    // below.
    watch.data.u64 = players_.size();
    ::epoll_ctl(events_, EPOLL_CTL_ADD, descriptor, &watch);
    if (slot >= 1 && slot <= MaxSlots) {
        // Stored as index plus one, so that 0 can mean that no player holds the slot.
        playerOfSlot_[static_cast<std::size_t>(slot)] = static_cast<int>(players_.size()) + 1;
    }
    players_.push_back(std::move(player));
}

// Players go from the back, so the indexes of those that stay still match their epoll tags and
// their entries in playerOfSlot_.
void Load::DropPlayersFrom(std::size_t index) {
    while (players_.size() > index) {
        Player& player = *players_.back();
        if (player.descriptor >= 0) {
            ::close(player.descriptor);  // closing also takes it out of the epoll set
        }
        if (player.slot >= 1 && player.slot <= MaxSlots) {
            playerOfSlot_[static_cast<std::size_t>(player.slot)] = 0;
        }
        players_.pop_back();
    }
}

// The value that a player's next request should bring back in its broadcast. Neighbouring values
// always differ (8 and 9 in turn, or 0, 1, 2, 3 and round again), which lets HandleBroadcast
// notice a skipped or swapped message.
int Load::NextValue(std::size_t index, const std::string& request) {
    Player& player = *players_[index];
    if (request == "playermove") {
        // The position is kept in the player and not reset by Run, so a new phase goes on from
        // where the last one left it.
        player.x = player.x == 8 ? 9 : 8;
        return player.x;
    }
    return static_cast<int>(sent_[index].size() % 4);
}

void Load::ReadPlayer(std::size_t index, Clock::time_point now, PhaseResult& result,
                      bool counting) {
    Player& player = *players_[index];
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::recv(player.descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        // Zero means the server closed the connection, and a negative value here is a real error.
        // The player stays in the list with no descriptor, because removing it would shift the
        // indexes of the others.
        if (got <= 0) {
            ::close(player.descriptor);
            player.descriptor = -1;
            player.open = false;
            ++result.boots;
            return;
        }
        player.framer.Feed(
            std::string_view(chunk, static_cast<std::size_t>(got)), [&](std::string_view message) {
                const std::string_view name = Piece(message, 0);
                if (name == "ALERTMSG") {
                    ++result.boots;
                } else if (counting && (name == "PLAYERDIR" || name == "PLAYERMOVE")) {
                    HandleBroadcast(index, message, now, result);
                }
            });
        // A read that did not fill the buffer has most likely emptied the socket. If more has come
        // since, the level-triggered epoll entry reports it on the next wait.
        if (static_cast<std::size_t>(got) < sizeof chunk) {
            return;
        }
    }
}

// Matches a broadcast to the request that caused it by counting: the third one a receiver gets
// from a sender is held against that sender's third request. This gives the latency without any
// mark in the message itself.
void Load::HandleBroadcast(std::size_t receiver, std::string_view message, Clock::time_point now,
                           PhaseResult& result) {
    const int slot = PieceNumber(message, 1);
    if (slot < 1 || slot > MaxSlots || playerOfSlot_[static_cast<std::size_t>(slot)] == 0) {
        return;
    }
    const auto sender = static_cast<std::size_t>(playerOfSlot_[static_cast<std::size_t>(slot)] - 1);
    // Players outside this phase have no row in the tables, and a player's own echo is not among
    // the broadcasts owed.
    if (sender >= sent_.size() || receiver >= sent_.size() || sender == receiver) {
        return;
    }
    const auto k = static_cast<std::size_t>(received_[receiver][sender]++);
    if (k >= sent_[sender].size() || PieceNumber(message, 2) != sent_[sender][k].value) {
        ++result.outOfOrder;
    }
    // A broadcast beyond the sender's last request has no sending time, so it counts as out of
    // order but gives no latency.
    if (k < sent_[sender].size()) {
        result.latencyMs.push_back(static_cast<float>(MsBetween(sent_[sender][k].at, now)));
    }
    // A gap: time in which broadcasts were owed and none came.
    if (sending_ && lastProgress_ != Clock::time_point{}) {
        // Progress is shared by all receivers: a broadcast to any one of them ends the gap. The
        // longest gap is noted even when it is under the limit for counting one.
        const double gap = MsBetween(lastProgress_, now);
        if (gap > gapMs_) {
            ++result.gaps;
        }
        result.longestGapMs = std::max(result.longestGapMs, gap);
    }
    lastProgress_ = now;
    --owed_;
}

// Reads and throws away what arrives for the given time. Run clears its tables at the start, so
// broadcasts still on their way from an earlier phase would otherwise be matched to the wrong
// requests.
void Load::Quiet(int ms) {
    PhaseResult ignored;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    std::array<epoll_event, 256> ready{};
    while (Clock::now() < end) {
        const int count = ::epoll_wait(events_, ready.data(), static_cast<int>(ready.size()), 10);
        for (int i = 0; i < count; ++i) {
            if (ready[i].data.u64 < players_.size() &&
                players_[ready[i].data.u64]->descriptor >= 0) {
                ReadPlayer(ready[i].data.u64, Clock::now(), ignored, false);
            }
        }
    }
}

// Plays one phase in a single thread: sends each player's beats, keeps the side connections going
// and reads all sockets until the time is up, then stops sending and waits for the broadcasts
// still owed. The players must already be added; those beyond spec.players are read but neither
// send nor count.
PhaseResult Load::Run(const PhaseSpec& spec, pid_t server) {
    PhaseResult result;
    result.name = spec.name;
    result.seconds = spec.seconds;
    gapMs_ = spec.gapMs;
    const std::size_t playing =
        std::min<std::size_t>(static_cast<std::size_t>(spec.players), players_.size());
    sent_.assign(playing, {});
    received_.assign(playing, std::vector<int>(playing, 0));
    lastProgress_ = {};
    owed_ = 0;

    std::vector<Side> sides;
    auto addSide = [&sides](Side::Kind kind, const Account& account) {
        sides.emplace_back();
        sides.back().kind = kind;
        sides.back().account = account;
    };
    for (const Account& account : spec.churners) {
        addSide(Side::Kind::Churn, account);
    }
    for (int i = 0; i < spec.wrongPasswordLoops; ++i) {
        addSide(Side::Kind::WrongPassword, spec.wrongPasswordFor);
    }
    if (spec.probes) {
        addSide(Side::Kind::Probe, {});
        addSide(Side::Kind::SecondAddress, spec.secondAddressLogin);
    }

    // Closing also removes the descriptor from the epoll set. The main loop opens the side again
    // once the given time has come.
    auto finish = [&](Side& side, Clock::time_point again) {
        if (side.descriptor >= 0) {
            ::close(side.descriptor);
            side.descriptor = -1;
        }
        side.again = again;
    };
    auto start = [&](std::size_t index, Clock::time_point now) {
        Side& side = sides[index];
        side.descriptor =
            StartConnect(port_, side.kind == Side::Kind::SecondAddress ? "127.0.0.2" : nullptr);
        // A new framer, so that half a message left from the last connection cannot run into the
        // first one of this.
        side.framer = Framer{};
        side.step = 0;
        side.started = now;
        if (side.descriptor < 0) {
            side.again = now + RetryAfter;
            return;
        }
        epoll_event watch{};
        // Writability is watched as well because that is how a connect in progress reports its
        // end.
        watch.events = EPOLLIN | EPOLLOUT;
        watch.data.u64 = SideTag | index;
        ::epoll_ctl(events_, EPOLL_CTL_ADD, side.descriptor, &watch);
    };
    // Moves a side connection on by one message. A churner goes from ALLCHARS to INGAME to
    // MAPDONE, sending the next request at each step, and a full round counts as one cycle.
    // Messages that do not fit the current step are passed over.
    auto answer = [&](Side& side, std::string_view name, Clock::time_point now) {
        switch (side.kind) {
            case Side::Kind::Churn:
                if (name == "ALERTMSG") {
                    ++result.churnFailures;
                    finish(side, now + RetryAfter);
                } else if (side.step == 1 && name == "ALLCHARS") {
                    WriteAll(side.descriptor, Request("usechar", {"1"}));
                    side.step = 2;
                } else if (side.step == 2 && name == "INGAME") {
                    WriteAll(side.descriptor, Request("needmap", {"no"}));
                    side.step = 3;
                } else if (side.step == 3 && name == "MAPDONE") {
                    ++result.churnCycles;
                    finish(side, now);
                }
                break;
            case Side::Kind::WrongPassword:
                if (name == "ALERTMSG") {
                    ++result.wrongLogins;
                    finish(side, now);
                }
                break;
            case Side::Kind::SecondAddress:
                if (name == "ALLCHARS") {
                    result.secondAddressLoginMs.push_back(
                        static_cast<float>(MsBetween(side.started, now)));
                    finish(side, side.started + SecondAddressEvery);
                }
                break;
            case Side::Kind::Probe:
                break;
        }
    };
    auto serveSide = [&](std::size_t index, std::uint32_t happened, Clock::time_point now) {
        Side& side = sides[index];
        if (side.descriptor < 0) {
            return;
        }
        if (side.step == 0 && (happened & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(side.descriptor, SOL_SOCKET, SO_ERROR, &error, &length);
            // A socket turns writable when its connect fails too, so the error has to be read
            // before anything is sent.
            if (error != 0) {
                finish(side, now + RetryAfter);
                return;
            }
            epoll_event watch{};
            // Only reading is watched from here on. A connected socket is nearly always writable
            // and would wake every wait at once.
            watch.events = EPOLLIN;
            watch.data.u64 = SideTag | index;
            ::epoll_ctl(events_, EPOLL_CTL_MOD, side.descriptor, &watch);
            const std::string& login = side.account.login;
            // The added letter makes the password differ from the account's own, whatever that is.
            WriteAll(side.descriptor, side.kind == Side::Kind::Probe ? std::string("top")
                                      : side.kind == Side::Kind::WrongPassword
                                          ? LoginRequest(login, side.account.password + "x")
                                          : LoginRequest(login, side.account.password));
            side.step = 1;
        }
        if (!(happened & (EPOLLIN | EPOLLERR | EPOLLHUP))) {
            return;
        }
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::recv(side.descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                return;
            }
            if (got <= 0) {
                // The server ended the connection without the answer awaited.
                if (side.kind == Side::Kind::Probe) {
                    // A probe is timed from its connect to the moment the server ends the
                    // connection, so for this kind the close is the result and not a failure.
                    result.probeMs.push_back(static_cast<float>(MsBetween(side.started, now)));
                    finish(side, side.started + ProbeEvery);
                } else if (side.kind == Side::Kind::WrongPassword) {
                    ++result.wrongLogins;
                    finish(side, now);
                } else {
                    ++result.churnFailures;
                    finish(side, now + RetryAfter);
                }
                return;
            }
            side.framer.Feed(std::string_view(chunk, static_cast<std::size_t>(got)),
                             [&](std::string_view message) {
                                 // One chunk may hold several messages, and an earlier one may
                                 // have finished this side; the rest are then ignored.
                                 if (side.descriptor >= 0) {
                                     answer(side, Piece(message, 0), now);
                                 }
                             });
            if (side.descriptor < 0 || static_cast<std::size_t>(got) < sizeof chunk) {
                return;
            }
        }
    };

    // A rate of 4 gives a beat every 250 ms. A rate below 1 is taken as 1, which keeps the
    // division valid.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1, spec.rate)));
    const Clock::time_point begin = Clock::now() + std::chrono::milliseconds(50);
    const Clock::time_point end = begin + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(spec.seconds));
    // Each player keeps its own beat at an offset of its own, as independent clients do; the
    // offsets are the same in every run and for both servers. Spread evenly, the beats never
    // share a turn of the server's loop, so nothing of one request's sends can be written with
    // another's.
    std::vector<Clock::time_point> next(playing);
    std::mt19937 offsets(7000);
    std::uniform_int_distribution<long> within(0, period.count() - 1);
    for (std::size_t i = 0; i < playing; ++i) {
        // With even beats, 5 players and a period of 250 ms start at 0, 50, 100, 150 and 200 ms.
        const long offset = spec.evenBeats
                                ? period.count() * static_cast<long>(i) / static_cast<long>(playing)
                                : within(offsets);
        next[i] = begin + Clock::duration(offset);
    }
    for (Side& side : sides) {
        side.again = begin;
    }
    const double cpuBefore = CpuSeconds(server);
    sending_ = true;
    Clock::time_point stopped{};
    long expected = 0;
    long arrived = 0;
    std::array<epoll_event, 256> ready{};
    for (;;) {
        Clock::time_point now = Clock::now();
        // The side connections are closed along with the sending, so that the settling time holds
        // nothing but the players' late broadcasts.
        if (sending_ && now >= end) {
            sending_ = false;
            stopped = now;
            for (Side& side : sides) {
                finish(side, Clock::time_point::max());
            }
        }
        if (!sending_) {
            arrived = 0;
            expected = 0;
            // Three players with 10 requests each make 3 x 2 x 10 = 60 expected. A receiver whose
            // connection has ended is left out. Each pair is capped at what was sent, so a surplus
            // in one cannot hide a loss in another.
            for (std::size_t r = 0; r < playing; ++r) {
                if (!players_[r]->open) {
                    continue;
                }
                for (std::size_t s = 0; s < playing; ++s) {
                    if (s != r) {
                        expected += static_cast<long>(sent_[s].size());
                        arrived +=
                            std::min<long>(received_[r][s], static_cast<long>(sent_[s].size()));
                    }
                }
            }
            if (arrived >= expected || now - stopped > SettleFor) {
                break;
            }
        }
        // The longest sleep, so that the end of the phase and of the settling time is noticed even
        // when no socket stirs.
        Clock::time_point wake = now + std::chrono::milliseconds(5);
        if (sending_) {
            for (std::size_t i = 0; i < playing; ++i) {
                Player& player = *players_[i];
                if (next[i] <= now && player.open) {
                    const int value = NextValue(i, spec.request);
                    // The direction has to agree with the position expected back: 9 goes with
                    // direction 3, and 8 with direction 2.
                    const int dir = spec.request == "playermove" ? (value == 9 ? 3 : 2) : value;
                    const Clock::time_point sentAt = Clock::now();
                    // Without this, the quiet time before the request would be counted as a gap of
                    // the server's.
                    if (owed_ <= 0) {
                        lastProgress_ = sentAt;  // nothing was owed until now
                    }
                    // Each request should reach every other player of the phase once.
                    owed_ += static_cast<long>(playing) - 1;
                    sent_[i].push_back(Sent{sentAt, value});
                    WriteAll(player.descriptor,
                             spec.request == "playermove"
                                 ? Request("playermove", {std::to_string(dir), "1"})
                                 : Request("playerdir", {std::to_string(dir)}));
                    ++result.requests;
                    // One request a beat: a late beat is not made up with a burst, which flood
                    // control would count.
                    while (next[i] <= now) {
                        // With a period of 250 ms, a beat due at 1000 and sent at 1600 moves on to
                        // 1750. The beats at 1250 and 1500 are dropped and the player's offset is
                        // kept.
                        next[i] += period;
                    }
                }
                wake = std::min(wake, next[i]);
            }
            for (std::size_t i = 0; i < sides.size(); ++i) {
                if (sides[i].descriptor < 0 && sides[i].again <= now) {
                    start(i, now);
                }
                if (sides[i].descriptor < 0) {
                    wake = std::min(wake, sides[i].again);
                }
            }
        }
        const auto left = std::max(Clock::duration::zero(), wake - Clock::now());
        timespec timeout{};
        timeout.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(left).count();
        // The count is used as nanoseconds, so this relies on Clock having that resolution.
        timeout.tv_nsec = (left - std::chrono::seconds(timeout.tv_sec)).count();
        // This call takes its timeout as a timespec, where epoll_wait takes whole milliseconds and
        // could not meet beats that fall between them.
        const int count = ::epoll_pwait2(events_, ready.data(), static_cast<int>(ready.size()),
                                         &timeout, nullptr);
        // One time serves the whole batch, so the latencies also include any wait between a
        // message's arrival and this wake-up.
        now = Clock::now();
        for (int i = 0; i < count; ++i) {
            const std::uint64_t tag = ready[i].data.u64;
            if (tag & SideTag) {
                // The mask strips the tag bit and leaves the index of the side.
                serveSide(static_cast<std::size_t>(tag & (SideTag - 1)), ready[i].events, now);
            } else if (tag < players_.size() && players_[tag]->descriptor >= 0) {
                ReadPlayer(tag, now, result, true);
            }
        }
    }
    // This covers the settling time as well as the sending.
    result.serverCpuSeconds = CpuSeconds(server) - cpuBefore;
    // Both figures come from the last settling turn: what had not arrived by then is lost.
    result.lost = expected - arrived;
    return result;
}

}  // namespace bench
