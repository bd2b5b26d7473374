// One epoll set for every player socket, watched by a single notifier of the loop: a turn looks at
// one descriptor however many players there are, and each ready socket is served once a turn.
#pragma once

#include <QSocketNotifier>
#include <cstdint>
#include <unordered_map>

// What the poller calls when its descriptor is ready (epoll's event bits).
class PolledDescriptor {
  public:
    virtual void Ready(std::uint32_t events) = 0;

  protected:
    ~PolledDescriptor() = default;
};

class SocketPoller {
  public:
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

  private:
    struct Entry {
        int descriptor;
        PolledDescriptor* owner;
    };

    // Serves every socket ready now, each once; one that is still ready is served next turn, so
    // that a busy socket never holds the loop away from the others or the timers.
    void Serve();

    int epoll_;
    QSocketNotifier notifier_;
    // Keys rather than pointers in the epoll set: a socket closed earlier in a turn's batch is
    // skipped, and its descriptor's next owner is never told of the old one's events.
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t nextKey_ = 1;
};
