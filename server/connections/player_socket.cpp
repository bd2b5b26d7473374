// A player connection's descriptor: bounded reads, one write per turn, the orderly end.
#include "server/connections/player_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Sent bytes are cut from the front of the queue once they are this many and half of it.
constexpr std::size_t CompactAfter = 65536;

bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}
}  // namespace

PlayerSocket::PlayerSocket(int descriptor, SocketPoller& poller, QObject* parent)
    : QObject(parent),
      descriptor_(descriptor),
      poller_(poller),
      pollKey_(poller.Add(descriptor, *this)) {
    const int one = 1;
    ::setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    graceTimer_.setSingleShot(true);
    connect(&graceTimer_, &QTimer::timeout, this, &PlayerSocket::CloseDescriptor);
}

PlayerSocket::~PlayerSocket() {
    if (descriptor_ >= 0) {
        poller_.Remove(pollKey_);
        ::close(descriptor_);
    }
}

void PlayerSocket::FlushRest(long put) {
    // What the first write did not take goes through the write loop, which tells a failure (a
    // failed write fails again) from a full socket.
    if (put > 0) {
        outStart_ += static_cast<std::size_t>(put);
    }
    if (!WriteQueued()) {
        Fail(true);
    } else if (Unsent() > 0) {
        WatchWriting(true);
    }
}

void PlayerSocket::CloseAfterFlush(int graceMs) {
    if (state_ == State::Gone) {
        CloseDescriptor();
    }
    if (state_ != State::Open) {
        return;
    }
    state_ = State::Closing;
    graceTimer_.start(graceMs);
    if (!writing_ && !WriteQueued()) {
        CloseDescriptor();
    } else if (Unsent() == 0) {
        EndWriting();
    } else {
        WatchWriting(true);
    }
}

void PlayerSocket::Abort() {
    if (descriptor_ >= 0) {
        const linger reset{1, 0};
        ::setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    CloseDescriptor();
}

void PlayerSocket::Ready(std::uint32_t events) {
    if (writing_ && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) != 0) {
        WriteReady();
    }
    const bool reading = state_ == State::Open || state_ == State::Closing;
    if (reading && (events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0) {
        ReadReady();
    }
}

void PlayerSocket::ReadReady() {
    char chunk[MaxArrivalBytes];
    ssize_t got = -1;
    do {
        got = ::recv(descriptor_, chunk, sizeof chunk, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got < 0 && WouldBlock()) {
        return;
    }
    if (got > 0) {
        // Closing: what the peer still sends is read and dropped.
        if (state_ == State::Open) {
            onArrival(std::string_view(chunk, static_cast<std::size_t>(got)));
        }
        return;
    }
    // The peer's end, or a reset.
    if (state_ == State::Open) {
        Fail(false);
    } else if (state_ == State::Closing) {
        CloseDescriptor();
    }
}

void PlayerSocket::WriteReady() {
    if (!WriteQueued()) {
        WatchWriting(false);
        if (state_ == State::Closing) {
            CloseDescriptor();
        } else {
            Fail(false);
        }
        return;
    }
    if (Unsent() > 0) {
        return;
    }
    WatchWriting(false);
    if (state_ == State::Closing) {
        EndWriting();
    }
}

void PlayerSocket::WatchWriting(bool on) {
    writing_ = on;
    poller_.WatchWriting(pollKey_, on);
}

bool PlayerSocket::WriteQueued() {
    while (Unsent() > 0) {
        const long put = SendNow(descriptor_, out_.data() + outStart_, Unsent());
        if (put > 0) {
            outStart_ += static_cast<std::size_t>(put);
        } else if (put == -EINTR) {
            continue;
        } else if (put == -EAGAIN || put == -EWOULDBLOCK) {
            break;
        } else {
            return false;
        }
    }
    if (Unsent() == 0) {
        out_.clear();
        outStart_ = 0;
    } else if (outStart_ >= CompactAfter && outStart_ * 2 >= out_.size()) {
        out_.erase(0, outStart_);
        outStart_ = 0;
    }
    return true;
}

void PlayerSocket::Fail(bool fromWrite) {
    if (state_ != State::Open) {
        return;
    }
    state_ = State::Gone;
    writing_ = false;
    poller_.Remove(pollKey_);  // a failed socket stays ready; nothing more is read from it
    out_.clear();
    outStart_ = 0;
    if (!fromWrite) {
        onGone();
        return;
    }
    // A flush runs inside the loop's own bookkeeping and may serve other slots after this one;
    // the leave rules run from the loop instead.
    QMetaObject::invokeMethod(
        this, [this] { onGone(); }, Qt::QueuedConnection);
}

void PlayerSocket::EndWriting() {
    ::shutdown(descriptor_, SHUT_WR);
}

void PlayerSocket::CloseDescriptor() {
    if (state_ == State::Closed) {
        return;
    }
    state_ = State::Closed;
    writing_ = false;
    poller_.Remove(pollKey_);
    graceTimer_.stop();
    ::close(descriptor_);
    descriptor_ = -1;
    out_.clear();
    outStart_ = 0;
    emit Finished();
}
