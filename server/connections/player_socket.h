// One player connection on its socket descriptor: reading arrivals a bounded piece at a time,
// writing what was queued in one piece when the loop's turn ends, and closing after a last
// message.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/connections/direct_send.h"
#include "server/connections/socket_poller.h"

// The most one arrival holds: a readiness event reads once, and what the peer sent beyond it
// waits in the kernel until the arrival has been handled (cut, dispatched, counted for flood
// control) and the loop comes round again.
inline constexpr std::size_t MaxArrivalBytes = 16384;

class PlayerSocket final : public QObject, private PolledDescriptor {
    Q_OBJECT
  public:
    // Takes over the connected descriptor, which closes with the object, and has the poller
    // watch it (the poller must outlive the socket); sets TCP_NODELAY, so that a message leaves
    // when it is written, never held back for an acknowledgement.
    PlayerSocket(int descriptor, SocketPoller& poller, QObject* parent);
    ~PlayerSocket() override;

    // Connected: the peer has not gone, no error was seen and no close was asked for.
    bool IsOpen() const { return state_ == State::Open; }
    // Queued bytes the kernel has not taken yet.
    std::size_t Unsent() const { return out_.size() - outStart_; }

    // Appends the bytes to what goes out at the next Flush (inline: a broadcast makes 69).
    void Queue(std::string_view bytes) {
        if (state_ == State::Open) {
            out_.append(bytes);
        }
    }
    // Writes what is queued straight to the socket in one call; what the kernel does not take
    // waits for the socket to become writable, and only then is writability watched. Inline, its
    // write too, so that the turn's write loop makes the system call itself.
    void Flush() {
        if (state_ != State::Open || writing_ || Unsent() == 0) {
            return;  // while writability is watched, the rest goes out when it comes
        }
        const long put = SendNow(descriptor_, out_.data() + outStart_, Unsent());
        if (put == static_cast<long>(Unsent())) {
            out_.clear();
            outStart_ = 0;
        } else {
            FlushRest(put);
        }
    }
    // Hands over what is queued, then ends the connection (reading what the peer still sends,
    // so that it gets an orderly end); after graceMs the connection is cut short. Finished
    // follows once the descriptor is closed.
    void CloseAfterFlush(int graceMs);
    // Ends the connection at once with a reset: what is queued, here and in the kernel, is lost
    // rather than kept for a peer that does not read.
    void Abort();

    // Every arrival, at most MaxArrivalBytes as read, while the socket is open.
    std::function<void(std::string_view)> onArrival;
    // Once, when the peer goes or the socket fails while open; a failure seen while writing is
    // told from the loop, never from inside a flush.
    std::function<void()> onGone;

  signals:
    void Finished();

  private:
    enum class State { Open, Gone, Closing, Closed };

    void Ready(std::uint32_t events) override;
    void ReadReady();
    void WriteReady();
    void WatchWriting(bool on);
    // A flush whose first write did not take everything: put is what it took, or -errno.
    void FlushRest(long put);
    // Writes from the queue until it is empty or the kernel takes no more; false on a failure.
    bool WriteQueued();
    void Fail(bool fromWrite);
    // After the queue has gone out while closing: no more writing; read until the peer ends.
    void EndWriting();
    void CloseDescriptor();

    int descriptor_;
    SocketPoller& poller_;
    std::uint64_t pollKey_;
    State state_ = State::Open;
    bool writing_ = false;  // writability is watched: the kernel did not take all of the queue
    std::string out_;
    std::size_t outStart_ = 0;
    QTimer graceTimer_;
};
