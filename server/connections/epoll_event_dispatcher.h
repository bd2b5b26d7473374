// The headless server's event loop on one epoll set: socket notifiers stay registered in the kernel
// between turns, so a turn waits with one epoll_wait instead of handing every descriptor to poll.
#pragma once

#include <QAbstractEventDispatcher>
#include <QList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class EpollEventDispatcher final : public QAbstractEventDispatcher {
  public:
    EpollEventDispatcher();
    ~EpollEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;

    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                       QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;

    // Any thread.
    void wakeUp() override;
    void interrupt() override;

    // Descriptors that another part of the server keeps in the loop's own epoll set, so that a
    // turn waits once however many sets there are (the player sockets, see SocketPoller): their
    // epoll data carries ForeignBit, and their events go to the one handler, data as set, in the
    // same pass as the notifiers'. An empty handler lets the set go; false when another holds it.
    static constexpr std::uint64_t ForeignBit = std::uint64_t{1} << 63;
    using ForeignHandler = std::function<void(std::uint64_t data, std::uint32_t events)>;
    int EpollDescriptor() const { return epoll_; }
    bool SetForeignHandler(ForeignHandler handler);

  private:
    using Clock = std::chrono::steady_clock;

    struct Watched {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
        QSocketNotifier* exception = nullptr;
    };
    struct Timer {
        int id;
        qint64 interval;
        Qt::TimerType type;
        QObject* object;
        Clock::time_point due;
        // Tells this registration from a later one that Qt gave the same id, once it was freed.
        std::uint64_t serial;
        bool running = false;  // its event is being handled: it does not fire again inside it
    };

    void Rewatch(int descriptor);
    std::vector<Timer>::iterator FindTimer(int timerId);
    // Milliseconds until the next timer is due (0 when one is due), -1 when none is.
    int WaitMs() const;
    bool FireDueTimers();
    bool ActivateNotifiers(const struct epoll_event* events, int count);
    void DrainWake();

    int epoll_;
    int wake_;
    std::atomic<bool> interrupted_{false};
    std::unordered_map<int, Watched> sockets_;
    std::vector<Timer> timers_;
    std::uint64_t timerSerial_ = 0;
    ForeignHandler foreign_;
};
