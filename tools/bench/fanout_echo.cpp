// The baseline of the fan-out benchmark: a bare epoll server on the game port with the game's
// framing. A connection gets the lowest free slot of 70 and is told it ("LOGINOK"); each
// "playerdir" or "playermove" is answered as the game does, written at once to every other
// connection, one write per recipient, as a simple server would. With --per-turn it writes as
// holdmar does instead: what one turn of its loop (one epoll wait and the events it gave) sends
// to a connection leaves in one write when the turn ends. --port N listens on another port than
// the game's, so that it can run beside holdmar.
#include <sys/epoll.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bench/bench_net.h"

namespace {

constexpr int Slots = 70;

struct Player {
    int descriptor = -1;
    bench::Framer framer;
    std::string unsent;  // what the kernel did not take; written when the socket drains
    std::string turn;    // with --per-turn: what this turn sent, written when it ends
    int x = 8;
    int y = 6;
};

std::array<Player, Slots + 1> players;  // 1-based
int events = -1;
bool perTurn = false;
std::vector<int> turnSlots;  // the connections this turn sent to, in the order of their first

// Replaces the whole event mask, so EPOLLIN is named in both cases. EPOLLOUT is wanted only while
// the slot has unsent bytes: an idle socket is nearly always writable and would wake the loop
// without end.
void Watch(int slot, bool writable) {
    epoll_event change{};
    change.events = writable ? EPOLLIN | EPOLLOUT : EPOLLIN;
    change.data.u32 = static_cast<std::uint32_t>(slot);
    ::epoll_ctl(events, EPOLL_CTL_MOD, players[slot].descriptor, &change);
}

void Drop(int slot) {
    ::close(players[slot].descriptor);
    // A fresh Player frees the slot and clears its framer, unsent bytes and position, so the next
    // connection with this number inherits nothing.
    players[slot] = Player{};
}

void WriteNow(int slot, std::string_view bytes) {
    Player& player = players[slot];
    const ssize_t put =
        ::send(player.descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    const std::size_t taken = put > 0 ? static_cast<std::size_t>(put) : 0;
    if (taken < bytes.size()) {
        player.unsent.assign(bytes.substr(taken));
        Watch(slot, true);
    }
}

void Write(int slot, std::string_view bytes) {
    Player& player = players[slot];
    if (!player.unsent.empty()) {
        player.unsent.append(bytes);
    } else if (perTurn) {
        if (player.turn.empty()) {
            turnSlots.push_back(slot);
        }
        player.turn.append(bytes);
    } else {
        WriteNow(slot, bytes);
    }
}

void EndTurn() {
    for (const int slot : turnSlots) {
        Player& player = players[slot];
        if (player.descriptor >= 0 && !player.turn.empty()) {
            const std::string bytes = std::move(player.turn);
            player.turn.clear();
            WriteNow(slot, bytes);
        }
    }
    turnSlots.clear();
}

void WriteToOthers(int from, std::string_view message) {
    for (int slot = 1; slot <= Slots; ++slot) {
        if (slot != from && players[slot].descriptor >= 0) {
            Write(slot, message);
        }
    }
}

void Handle(int slot, std::string_view message) {
    std::string name(bench::Piece(message, 0));
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    Player& player = players[slot];
    const int dir = bench::PieceNumber(message, 1);
    if (name == "playerdir") {
        WriteToOthers(slot, MessageWriter("PLAYERDIR").Number(slot).Number(dir).Finish());
    } else if (name == "playermove") {
        // From the start at 8,6, direction 3 gives 9,6 and direction 0 gives 8,5. A direction
        // outside 0 to 3 leaves the position alone, but the message still goes out.
        player.x += dir == 3 ? 1 : dir == 2 ? -1 : 0;
        player.y += dir == 1 ? 1 : dir == 0 ? -1 : 0;
        WriteToOthers(slot, MessageWriter("PLAYERMOVE")
                                .Number(slot)
                                .Number(player.x)
                                .Number(player.y)
                                .Number(dir)
                                .Number(bench::PieceNumber(message, 2))
                                .Finish());
    }
}

void Accept(int listener) {
    // Accepts until accept4 fails; the listener is non-blocking, so an empty queue ends the loop
    // instead of stalling every player.
    for (;;) {
        const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            return;
        }
        int slot = 1;
        while (slot <= Slots && players[slot].descriptor >= 0) {
            ++slot;
        }
        if (slot > Slots) {
            ::close(descriptor);
            continue;
        }
        bench::SetNoDelay(descriptor);
        players[slot].descriptor = descriptor;
        epoll_event watch{};
        watch.events = EPOLLIN;
        watch.data.u32 = static_cast<std::uint32_t>(slot);
        ::epoll_ctl(events, EPOLL_CTL_ADD, descriptor, &watch);
        // Must follow EPOLL_CTL_ADD: a short send makes Write call Watch, and EPOLL_CTL_MOD works
        // only on a registered descriptor.
        Write(slot, MessageWriter("LOGINOK").Number(slot).Finish());
    }
}

void Read(int slot) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::recv(players[slot].descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (got <= 0) {
            Drop(slot);
            return;
        }
        players[slot].framer.Feed(std::string_view(chunk, static_cast<std::size_t>(got)),
                                  [slot](std::string_view message) { Handle(slot, message); });
        // A chunk not filled means the socket is most likely empty, which saves one recv. Bytes
        // that come later are reported by the next epoll_wait.
        if (players[slot].descriptor < 0 || static_cast<std::size_t>(got) < sizeof chunk) {
            return;
        }
    }
}

void Drain(int slot) {
    Player& player = players[slot];
    const ssize_t put = ::send(player.descriptor, player.unsent.data(), player.unsent.size(),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
        player.unsent.erase(0, static_cast<std::size_t>(put));
    }
    if (player.unsent.empty()) {
        Watch(slot, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 7000;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--per-turn") {
            perTurn = true;
        } else if (argument == "--port" && i + 1 < argc) {
            port = static_cast<std::uint16_t>(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "Usage: fanout_echo [--per-turn] [--port N]\n");
            return 2;
        }
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 128) != 0) {
        std::fprintf(stderr, "fanout_echo: cannot listen on port %d: %s\n", port,
                     std::strerror(errno));
        return 1;
    }
    events = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.u32 = 0;
    ::epoll_ctl(events, EPOLL_CTL_ADD, listener, &watch);
    std::array<epoll_event, 128> ready{};
    for (;;) {
        const int count = ::epoll_wait(events, ready.data(), static_cast<int>(ready.size()), -1);
        for (int i = 0; i < count; ++i) {
            const int slot = static_cast<int>(ready[i].data.u32);
            if (slot == 0) {
                Accept(listener);
                continue;
            }
            if (players[slot].descriptor < 0) {
                continue;
            }
            if (ready[i].events & EPOLLOUT) {
                Drain(slot);
            }
            if (ready[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                Read(slot);
            }
        }
        EndTurn();
    }
}
