// The player sockets' epoll set and its one notifier.
#include "server/connections/socket_poller.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

SocketPoller::SocketPoller()
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)), notifier_(epoll_, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Serve(); });
}

SocketPoller::~SocketPoller() {
    notifier_.setEnabled(false);
    ::close(epoll_);
}

std::uint64_t SocketPoller::Add(int descriptor, PolledDescriptor& owner) {
    const std::uint64_t key = nextKey_++;
    entries_.emplace(key, Entry{descriptor, &owner});
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.u64 = key;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &watch);
    return key;
}

void SocketPoller::WatchWriting(std::uint64_t key, bool on) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return;
    }
    epoll_event watch{};
    watch.events = on ? EPOLLIN | EPOLLOUT : EPOLLIN;
    watch.data.u64 = key;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, found->second.descriptor, &watch);
}

void SocketPoller::Remove(std::uint64_t key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return;
    }
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, found->second.descriptor, nullptr);
    entries_.erase(found);
}

void SocketPoller::Serve() {
    // More than the 70 slots: sockets closing after their drop are watched too.
    std::array<epoll_event, 128> ready{};
    int count = -1;
    do {
        count = ::epoll_wait(epoll_, ready.data(), static_cast<int>(ready.size()), 0);
    } while (count < 0 && errno == EINTR);
    for (int i = 0; i < count; ++i) {
        const epoll_event& event = ready[static_cast<std::size_t>(i)];
        // Looked up for each event: a handler may have closed a socket of the same batch.
        const auto found = entries_.find(event.data.u64);
        if (found != entries_.end()) {
            found->second.owner->Ready(event.events);
        }
    }
}
