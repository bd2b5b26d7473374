// What the fan-out benchmark and its echo server share: loopback sockets, cutting the game's
// messages out of arrivals, and readings of a process from /proc.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/wire.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline void SetNoDelay(int descriptor) {
    const int one = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

inline void SetNonBlocking(int descriptor) {
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

// A non-blocking connection to the port on 127.0.0.1 from the given local address (127.0.0.1
// unless said), under way or made; -1 when no socket could be made.
inline int StartConnect(std::uint16_t port, const char* from = nullptr) {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return -1;
    }
    SetNoDelay(descriptor);
    if (from != nullptr) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            ::close(descriptor);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Writes all of the bytes, waiting while the kernel takes no more; false when the peer is gone.
inline bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put =
            ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
            ::usleep(100);
        } else {
            return false;
        }
    }
    return true;
}

// The game's messages cut out of a connection's arrivals, each split into its pieces.
class Framer {
  public:
    template <typename Each>
    void Feed(std::string_view arrived, Each each) {
        buffer_.append(arrived);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = buffer_.find(PacketTerminator, start);
            if (end == std::string::npos) {
                break;
            }
            if (end > start) {
                each(std::string_view(buffer_).substr(start, end - start));
            }
            start = end + 1;
        }
        buffer_.erase(0, start);
    }

  private:
    std::string buffer_;
};

// Piece i of a message (its name is piece 0), or empty.
inline std::string_view Piece(std::string_view message, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t separator = message.find(FieldSeparator);
        if (separator == std::string_view::npos) {
            return {};
        }
        message.remove_prefix(separator + 1);
    }
    return message.substr(0, message.find(FieldSeparator));
}

inline int PieceNumber(std::string_view message, std::size_t index) {
    const std::string_view piece = Piece(message, index);
    int value = 0;
    bool negative = false;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (i == 0 && piece[i] == '-') {
            negative = true;
        } else if (piece[i] >= '0' && piece[i] <= '9') {
            value = value * 10 + (piece[i] - '0');
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

inline std::string Request(std::string_view name, const std::vector<std::string>& fields) {
    MessageWriter writer(name);
    for (const std::string& field : fields) {
        writer.Text(field);
    }
    return writer.Finish();
}

// The CPU time of the process so far, all its threads, in seconds: the scheduler's own count in
// nanoseconds. The user and system times of /proc/<pid>/stat are sampled at the timer tick (250 a
// second here), which for a server busy half of a 10 s phase is a count of about 1,200 ticks and
// wrong by 2-3% either way from phase to phase.
inline double CpuSeconds(pid_t pid) {
    clockid_t clock{};
    timespec now{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &now) != 0) {
        return 0;
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A size line of the process's status ("VmRSS", "VmHWM") in KiB; 0 when it has none.
inline long StatusKiB(pid_t pid, std::string_view field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return 0;
}

// Resident memory of the process in KiB.
inline long RssKiB(pid_t pid) {
    return StatusKiB(pid, "VmRSS");
}

}  // namespace bench
