// The headless server's event loop on one epoll set.
#include "server/connections/epoll_event_dispatcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {
// Descriptors beyond this many are not lost: they stay ready in the kernel and a later wait
// returns them.
constexpr int EventBatch = 128;  // the 70 player sockets, closing ones and the rest

// Sends the notifier its activation, as Qt's own dispatchers do.
void Activate(QSocketNotifier* notifier) {
    // sendEvent runs the handler before it returns, so the event can live on the stack, and
    // sockets_ may have changed by the time the caller goes on.
    QEvent event(QEvent::SockAct);
    QCoreApplication::sendEvent(notifier, &event);
}
}  // namespace

EpollEventDispatcher::EpollEventDispatcher()
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (epoll_ < 0 || wake_ < 0) {
        std::perror("holdmar: the event loop cannot start");
        std::abort();
    }
    // The braces clear all 64 bits of data, so setting fd leaves the other half zero.
    // processEvents compares the whole u64 with the wake descriptor and ActivateNotifiers tests it
    // for ForeignBit; leftover bits would mislead both.
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &watch);
}

EpollEventDispatcher::~EpollEventDispatcher() {
    ::close(wake_);
    ::close(epoll_);
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
    // Cleared before anything runs, so an interrupt() made by a slot of awake or by a posted
    // event's handler is still seen by the checks below.
    interrupted_.store(false);
    emit awake();
    QCoreApplication::sendPostedEvents();

    const bool timersToo = !(flags & QEventLoop::X11ExcludeTimers);
    const bool notifiersToo = !(flags & QEventLoop::ExcludeSocketNotifiers);
    // An event posted meanwhile, from any thread, has written the wake descriptor, so the wait
    // below ends at once for it.
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !interrupted_.load();
    if (canWait) {
        emit aboutToBlock();
    }
    // Asked again because a slot of aboutToBlock may have interrupted the loop since canWait was
    // worked out.
    if (interrupted_.load()) {
        return false;
    }
    // 0 only looks and returns, -1 waits until a descriptor is ready, and any other value ends the
    // wait when the next timer is due. With timers excluded their due times must not shorten the
    // wait.
    const int waitMs = canWait ? (timersToo ? WaitMs() : -1) : 0;
    epoll_event events[EventBatch];
    int count = ::epoll_wait(epoll_, events, EventBatch, waitMs);
    if (count < 0) {
        if (errno != EINTR) {
            std::perror("holdmar: epoll_wait");
        }
        // A signal that ends the wait counts as no events, and the turn goes on to its timers.
        count = 0;
    }
    bool handled = false;
    for (int i = 0; i < count; ++i) {
        // The wake descriptor is drained before any notifier or timer handler runs, so a wake-up
        // those handlers cause stays in the counter and ends the next wait. It is drained even
        // when notifiers are excluded, or it would keep ending waits.
        if (events[i].data.u64 == static_cast<std::uint64_t>(wake_)) {
            DrainWake();
            handled = true;
        }
    }
    if (notifiersToo && ActivateNotifiers(events, count)) {
        handled = true;
    }
    // Timers come after the sockets and read the clock anew, so one that fell due during a
    // socket's handler still fires in this turn.
    if (timersToo && FireDueTimers()) {
        handled = true;
    }
    return handled;
}

bool EpollEventDispatcher::ActivateNotifiers(const epoll_event* events, int count) {
    bool handled = false;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t bits = events[i].events;
        // Foreign events are recognised by their bit in the 64-bit data and handed over whole,
        // without a look into sockets_. The handler is checked for each event since an earlier one
        // may have removed it.
        if ((events[i].data.u64 & ForeignBit) != 0) {
            if (foreign_) {
                foreign_(events[i].data.u64, bits);
                handled = true;
            }
            continue;
        }
        const int descriptor = events[i].data.fd;
        if (descriptor == wake_) {
            continue;  // drained above
        }
        // A notifier may be unregistered by an earlier one's handler: look it up each time.
        const auto notifierFor = [&](QSocketNotifier* Watched::*kind) -> QSocketNotifier* {
            const auto found = sockets_.find(descriptor);
            return found == sockets_.end() ? nullptr : found->second.*kind;
        };
        // Hang-ups and errors go to the read and the write notifier alike, because epoll reports
        // them unasked and a descriptor may have only one of the two.
        if ((bits & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) != 0) {
            if (QSocketNotifier* notifier = notifierFor(&Watched::read)) {
                Activate(notifier);
                handled = true;
            }
        }
        if ((bits & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0) {
            if (QSocketNotifier* notifier = notifierFor(&Watched::write)) {
                Activate(notifier);
                handled = true;
            }
        }
        if ((bits & EPOLLPRI) != 0) {
            if (QSocketNotifier* notifier = notifierFor(&Watched::exception)) {
                Activate(notifier);
                handled = true;
            }
        }
    }
    return handled;
}

// There is one handler at a time: a second is refused until the first is taken out with an empty
// function, which is accepted even when none is set.
bool EpollEventDispatcher::SetForeignHandler(ForeignHandler handler) {
    if (handler && foreign_) {
        return false;
    }
    foreign_ = std::move(handler);
    return true;
}

void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
    const int descriptor = static_cast<int>(notifier->socket());
    // Up to three notifiers share one entry, as epoll holds a descriptor only once per set. The
    // entry is made here at the first of them.
    Watched& watched = sockets_[descriptor];
    switch (notifier->type()) {
        case QSocketNotifier::Read:
            watched.read = notifier;
            break;
        case QSocketNotifier::Write:
            watched.write = notifier;
            break;
        case QSocketNotifier::Exception:
            watched.exception = notifier;
            break;
    }
    Rewatch(descriptor);
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
    const int descriptor = static_cast<int>(notifier->socket());
    const auto found = sockets_.find(descriptor);
    if (found == sockets_.end()) {
        return;
    }
    Watched& watched = found->second;
    // Compared by pointer, so a notifier whose place was since taken by another of its kind does
    // not remove its successor.
    for (QSocketNotifier** kind : {&watched.read, &watched.write, &watched.exception}) {
        if (*kind == notifier) {
            *kind = nullptr;
        }
    }
    // This may erase the entry, so watched must not be used after it.
    Rewatch(descriptor);
}

// Brings the kernel's set in line with sockets_: the bits are worked out afresh from the notifiers
// left, and an entry with none is dropped from both.
void EpollEventDispatcher::Rewatch(int descriptor) {
    const auto found = sockets_.find(descriptor);
    std::uint32_t bits = 0;
    if (found != sockets_.end()) {
        const Watched& watched = found->second;
        bits = (watched.read != nullptr ? EPOLLIN | EPOLLRDHUP : 0u) |
               (watched.write != nullptr ? EPOLLOUT : 0u) |
               (watched.exception != nullptr ? EPOLLPRI : 0u);
        if (bits == 0) {
            sockets_.erase(found);
        }
    }
    if (bits == 0) {
        // The descriptor may be closed already, which took it out of the set.
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr);
        return;
    }
    epoll_event watch{};
    watch.events = bits;
    watch.data.fd = descriptor;
    // Changing is tried first and adding only when the kernel does not know the descriptor. That
    // covers a new one and also a number closed and opened again, which the kernel forgot while
    // sockets_ still had it.
    if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, descriptor, &watch) != 0 && errno == ENOENT) {
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &watch);
    }
}

void EpollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                         QObject* object) {
    const auto due = Clock::now() + std::chrono::milliseconds(interval);
    // The serial is new for each registration, so FireDueTimers can tell a timer from a later one
    // with the same id.
    timers_.push_back({timerId, interval, timerType, object, due, ++timerSerial_});
}

// The iterator holds only until timers_ changes, so it must be looked up again after any handler
// has run.
std::vector<EpollEventDispatcher::Timer>::iterator EpollEventDispatcher::FindTimer(int timerId) {
    return std::find_if(timers_.begin(), timers_.end(),
                        [&](const Timer& timer) { return timer.id == timerId; });
}

bool EpollEventDispatcher::unregisterTimer(int timerId) {
    const auto found = FindTimer(timerId);
    if (found == timers_.end()) {
        return false;
    }
    timers_.erase(found);
    return true;
}

bool EpollEventDispatcher::unregisterTimers(QObject* object) {
    const auto before = timers_.size();
    std::erase_if(timers_, [&](const Timer& timer) { return timer.object == object; });
    return timers_.size() != before;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollEventDispatcher::registeredTimers(
    QObject* object) const {
    QList<TimerInfo> found;
    for (const Timer& timer : timers_) {
        if (timer.object == object) {
            found.append(TimerInfo(timer.id, static_cast<int>(timer.interval), timer.type));
        }
    }
    return found;
}

int EpollEventDispatcher::remainingTime(int timerId) {
    const auto found = FindTimer(timerId);
    if (found == timers_.end()) {
        return -1;
    }
    // Rounded up, so 0.4 ms left is told as 1 and 0 means the timer is due. An overdue timer also
    // gives 0, since -1 is kept for an unknown id.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(found->due - Clock::now());
    return static_cast<int>(std::max<qint64>(0, left.count()));
}

int EpollEventDispatcher::WaitMs() const {
    if (timers_.empty()) {
        return -1;
    }
    Clock::time_point next = Clock::time_point::max();
    for (const Timer& timer : timers_) {
        // A timer whose handler is still running will not be fired by a nested loop. Counting it
        // here would make that loop's waits return at once, over and over, for a timer it must
        // skip.
        if (!timer.running) {
            next = std::min(next, timer.due);
        }
    }
    if (next == Clock::time_point::max()) {
        return -1;
    }
    // Rounded up: with 1.3 ms left, a wait of 1 would end before the timer is due and cost an
    // extra turn.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    // An overdue timer must give 0, as a negative wait would be endless. The upper limit of one
    // day keeps the value within an int; a longer timer is just waited for again.
    return static_cast<int>(std::clamp<qint64>(left.count(), 0, 24 * 60 * 60 * 1000));
}

bool EpollEventDispatcher::FireDueTimers() {
    // One reading serves the whole pass, so a timer that falls due while these handlers run waits
    // for the next turn.
    const auto now = Clock::now();
    struct Due {
        int id;
        std::uint64_t serial;
    };
    std::vector<Due> due;
    for (const Timer& timer : timers_) {
        if (!timer.running && timer.due <= now) {
            due.push_back({timer.id, timer.serial});
        }
    }
    // The handlers may change the list: each due timer is looked up again as the registration it
    // was, so one unregistered by an earlier handler is skipped, and so is a new one that got its
    // id back.
    const auto find = [&](const Due& which) {
        const auto found = FindTimer(which.id);
        return found != timers_.end() && found->serial == which.serial ? found : timers_.end();
    };
    // Each due timer fires once a turn, its next time counted on from when it was due (a late one
    // is not made up).
    for (const Due& which : due) {
        auto found = find(which);
        if (found == timers_.end() || found->running) {
            continue;
        }
        const auto interval = std::chrono::milliseconds(found->interval);
        // With an interval of 100, a timer due at 1000 and fired at 1030 is next due at 1100,
        // which keeps its beat. Fired at 1250, 1100 is already past, so it is next due at 1350.
        found->due += interval;
        if (found->due <= now) {
            found->due = now + interval;
        }
        // Set before the event is sent, so a nested loop inside the handler does not start the
        // same timer again.
        found->running = true;
        QObject* object = found->object;
        QTimerEvent event(which.id);
        QCoreApplication::sendEvent(object, &event);
        // The handler may have added or removed timers, which moves the elements, so the old
        // iterator cannot be used to clear the mark.
        found = find(which);
        if (found != timers_.end()) {
            found->running = false;
        }
    }
    return !due.empty();
}

void EpollEventDispatcher::wakeUp() {
    const std::uint64_t one = 1;
    // A full counter already wakes the loop.
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

// The flag stops a turn that has not reached its last check; the write ends a wait already begun,
// or one about to begin after that check.
void EpollEventDispatcher::interrupt() {
    interrupted_.store(true);
    wakeUp();
}

// One read takes the whole count and resets it to zero, so three wakeUp calls before it cost one
// turn, not three.
void EpollEventDispatcher::DrainWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wake_, &count, sizeof count);
}
