// One epoll set for every player socket: a turn looks at one set however many players there are,
// and each ready socket is served once a turn. Under the headless server's own loop the sockets
// sit in the loop's set itself, so that a turn makes one wait; under another loop they have a set
// of their own, watched by a single notifier.
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "server/connections/epoll_event_dispatcher.h"

// What the poller calls when its descriptor is ready (epoll's event bits).
class PolledDescriptor {
  public:
    virtual void Ready(std::uint32_t events) = 0;

  protected:
    ~PolledDescriptor() = default;
};

class SocketPoller {
  public:
    // In the loop's own set when the loop is given (and no other poller holds its set), else in a
    // set of its own; the default takes the thread's loop when it is the epoll one.
    explicit SocketPoller(EpollEventDispatcher* loop);
    SocketPoller();
    ~SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    // Watches the descriptor for reading; the key names it from then on. A hang-up or an error is
    // always told.
    std::uint64_t Add(int descriptor, PolledDescriptor& owner);
    // Watches for writability too, or no longer.
    void WatchWriting(std::uint64_t key, bool on);
    // Stops watching, before the descriptor is closed; a ready event already taken is not told.
    void Remove(std::uint64_t key);

    bool InLoopsOwnSet() const { return loop_ != nullptr; }

  private:
    struct Entry {
        int descriptor;
        PolledDescriptor* owner;
    };

    // Serves every socket ready now in the set of its own, each once; one that is still ready is
    // served next turn, so that a busy socket never holds the loop away from the others or the
    // timers.
    void Serve();
    void Tell(std::uint64_t data, std::uint32_t events);

    QPointer<EpollEventDispatcher> loop_;
    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Keys rather than pointers in the epoll set: a socket closed earlier in a turn's batch is
    // skipped, and its descriptor's next owner is never told of the old one's events. Each key
    // carries the loop's foreign bit.
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t nextKey_ = 1;
};
