// The player sockets' epoll set: the loop's own, or one of theirs behind one notifier.
#include "server/connections/socket_poller.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <array>
#include <cerrno>

SocketPoller::SocketPoller(EpollEventDispatcher* loop) {
    if (loop != nullptr &&
        loop->SetForeignHandler(
            [this](std::uint64_t data, std::uint32_t events) { Tell(data, events); })) {
        loop_ = loop;
        epoll_ = loop->EpollDescriptor();
        return;
    }
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    notifier_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Serve(); });
}

SocketPoller::SocketPoller()
    : SocketPoller(dynamic_cast<EpollEventDispatcher*>(QAbstractEventDispatcher::instance())) {}

SocketPoller::~SocketPoller() {
    if (notifier_) {
        notifier_.reset();
        ::close(epoll_);
        return;
    }
    if (loop_) {
        // The loop goes on with its set: what is still watched leaves it.
        for (const auto& [key, entry] : entries_) {
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, entry.descriptor, nullptr);
        }
        loop_->SetForeignHandler({});
    }
}

std::uint64_t SocketPoller::Add(int descriptor, PolledDescriptor& owner) {
    const std::uint64_t key = EpollEventDispatcher::ForeignBit | nextKey_++;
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
        Tell(ready[static_cast<std::size_t>(i)].data.u64,
             ready[static_cast<std::size_t>(i)].events);
    }
}

void SocketPoller::Tell(std::uint64_t data, std::uint32_t events) {
    // Looked up for each event: a handler may have closed a socket of the same batch.
    const auto found = entries_.find(data);
    if (found != entries_.end()) {
        found->second.owner->Ready(events);
    }
}
