// A player connection's descriptor: reads, one write per turn, the orderly end.
#include "server/connections/player_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
// What one read takes; a larger arrival is read on until the socket is empty.
constexpr std::size_t ReadChunk = 65536;
// Sent bytes are cut from the front of the queue once they are this many and half of it.
constexpr std::size_t CompactAfter = 65536;

bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}
}  // namespace

PlayerSocket::PlayerSocket(int descriptor, QObject* parent)
    : QObject(parent),
      descriptor_(descriptor),
      readNotifier_(descriptor, QSocketNotifier::Read),
      writeNotifier_(descriptor, QSocketNotifier::Write) {
    const int one = 1;
    ::setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    writeNotifier_.setEnabled(false);
    graceTimer_.setSingleShot(true);
    connect(&readNotifier_, &QSocketNotifier::activated, this, &PlayerSocket::ReadReady);
    connect(&writeNotifier_, &QSocketNotifier::activated, this, &PlayerSocket::WriteReady);
    connect(&graceTimer_, &QTimer::timeout, this, &PlayerSocket::CloseDescriptor);
}

PlayerSocket::~PlayerSocket() {
    if (descriptor_ >= 0) {
        readNotifier_.setEnabled(false);
        writeNotifier_.setEnabled(false);
        ::close(descriptor_);
    }
}

void PlayerSocket::Queue(std::string_view bytes) {
    if (state_ == State::Open) {
        out_.append(bytes);
    }
}

void PlayerSocket::Flush() {
    if (state_ != State::Open || writeNotifier_.isEnabled() || Unsent() == 0) {
        return;  // while writability is watched, the rest goes out when it comes
    }
    if (!WriteQueued()) {
        Fail(true);
    } else if (Unsent() > 0) {
        writeNotifier_.setEnabled(true);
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
    if (!writeNotifier_.isEnabled() && !WriteQueued()) {
        CloseDescriptor();
    } else if (Unsent() == 0) {
        EndWriting();
    } else {
        writeNotifier_.setEnabled(true);
    }
}

void PlayerSocket::Abort() {
    CloseDescriptor();
}

void PlayerSocket::ReadReady() {
    char chunk[ReadChunk];
    std::string arrived;  // used only when one read does not empty the socket
    bool ended = false;
    for (;;) {
        const ssize_t got = ::recv(descriptor_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && WouldBlock()) {
            break;
        }
        if (got <= 0) {
            ended = true;  // the peer's end, or a reset
            break;
        }
        if (state_ != State::Open) {
            continue;  // closing: what the peer still sends is read and dropped
        }
        const std::string_view piece(chunk, static_cast<std::size_t>(got));
        if (arrived.empty() && piece.size() < sizeof chunk) {
            onArrival(piece);  // the usual case: one read took everything
            return;
        }
        arrived.append(piece);
        if (piece.size() < sizeof chunk) {
            break;
        }
    }
    if (!arrived.empty() && state_ == State::Open) {
        onArrival(arrived);
    }
    if (ended) {
        if (state_ == State::Open) {
            Fail(false);
        } else if (state_ == State::Closing) {
            CloseDescriptor();
        }
    }
}

void PlayerSocket::WriteReady() {
    if (!WriteQueued()) {
        writeNotifier_.setEnabled(false);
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
    writeNotifier_.setEnabled(false);
    if (state_ == State::Closing) {
        EndWriting();
    }
}

bool PlayerSocket::WriteQueued() {
    while (Unsent() > 0) {
        const ssize_t put =
            ::send(descriptor_, out_.data() + outStart_, Unsent(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (put > 0) {
            outStart_ += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else if (put < 0 && WouldBlock()) {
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
    readNotifier_.setEnabled(false);
    writeNotifier_.setEnabled(false);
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
    readNotifier_.setEnabled(false);
    writeNotifier_.setEnabled(false);
    graceTimer_.stop();
    ::close(descriptor_);
    descriptor_ = -1;
    out_.clear();
    outStart_ = 0;
    emit Finished();
}
