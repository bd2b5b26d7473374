// One player connection on its socket descriptor: reading arrivals, writing what was queued in one
// piece when the loop's turn ends, and closing after a last message.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class PlayerSocket final : public QObject {
    Q_OBJECT
  public:
    // Takes over the connected descriptor, which closes with the object; sets TCP_NODELAY, so
    // that a message leaves when it is written, never held back for an acknowledgement.
    PlayerSocket(int descriptor, QObject* parent);
    ~PlayerSocket() override;

    // Connected: the peer has not gone, no error was seen and no close was asked for.
    bool IsOpen() const { return state_ == State::Open; }
    // Queued bytes the kernel has not taken yet.
    std::size_t Unsent() const { return out_.size() - outStart_; }

    // Appends the bytes to what goes out at the next Flush.
    void Queue(std::string_view bytes);
    // Writes what is queued straight to the socket in one call; what the kernel does not take
    // waits for the socket to become writable, and only then is writability watched.
    void Flush();
    // Hands over what is queued, then ends the connection (reading what the peer still sends,
    // so that it gets an orderly end); after graceMs the connection is cut short. Finished
    // follows once the descriptor is closed.
    void CloseAfterFlush(int graceMs);
    // Ends the connection at once; what is queued is lost.
    void Abort();

    // Every arrival, whole as read, while the socket is open.
    std::function<void(std::string_view)> onArrival;
    // Once, when the peer goes or the socket fails while open; a failure seen while writing is
    // told from the loop, never from inside a flush.
    std::function<void()> onGone;

  signals:
    void Finished();

  private:
    enum class State { Open, Gone, Closing, Closed };

    void ReadReady();
    void WriteReady();
    // Writes from the queue until it is empty or the kernel takes no more; false on a failure.
    bool WriteQueued();
    void Fail(bool fromWrite);
    // After the queue has gone out while closing: no more writing; read until the peer ends.
    void EndWriting();
    void CloseDescriptor();

    int descriptor_;
    State state_ = State::Open;
    std::string out_;
    std::size_t outStart_ = 0;
    QSocketNotifier readNotifier_;
    QSocketNotifier writeNotifier_;
    QTimer graceTimer_;
};
