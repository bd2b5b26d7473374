// A test client of the game protocol over a plain socket: connects, writes arrivals as they are
// given (each its own TCP segment) and reads with short timeouts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class WireClient {
  public:
    WireClient() = default;
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;
    WireClient(WireClient&& other) noexcept { *this = std::move(other); }
    WireClient& operator=(WireClient&& other) noexcept {
        std::swap(fd_, other.fd_);
        std::swap(received_, other.received_);
        std::swap(peerClosed_, other.peerClosed_);
        return *this;
    }
    ~WireClient() { Close(); }

    // Connects to the port on 127.0.0.1. A listening server completes this in the kernel, before
    // it accepts the connection itself.
    bool Connect(std::uint16_t port) {
        Close();
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            return false;
        }
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            Close();
            return false;
        }
        return true;
    }

    void Close() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

    // One write of the bytes, which leave as one arrival unless the receiver lags behind.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Reads until the peer closes or timeoutMs pass; true when it closed. What came is kept.
    bool WaitForClose(int timeoutMs) {
        ReadFor(timeoutMs, [] { return false; });
        return peerClosed_;
    }

    // Reads until at least count bytes have come, the peer closes or timeoutMs pass.
    const std::string& WaitForBytes(std::size_t count, int timeoutMs) {
        ReadFor(timeoutMs, [&] { return received_.size() >= count; });
        return received_;
    }

    // True when the connection is still open after listening for ms; what came is kept.
    bool StaysOpenFor(int ms) { return !WaitForClose(ms); }

    const std::string& Received() const { return received_; }
    int Descriptor() const { return fd_; }
    bool PeerClosed() const { return peerClosed_; }

  private:
    template <typename Done>
    void ReadFor(int timeoutMs, Done done) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (fd_ >= 0 && !peerClosed_ && !done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            pollfd watch{fd_, POLLIN, 0};
            if (poll(&watch, 1, static_cast<int>(left > 0 ? left : 0)) <= 0) {
                return;  // timed out
            }
            char chunk[65536];
            const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                peerClosed_ = true;  // end of stream or a reset
                return;
            }
            received_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    int fd_ = -1;
    std::string received_;
    bool peerClosed_ = false;
};
