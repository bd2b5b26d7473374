// SIGINT and SIGTERM as events on the loop: the handler only writes to a pipe whose reading end
// a socket notifier watches, so the shut-down runs as an ordinary handler.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class ShutdownSignals final : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; one watcher at a time.
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

  signals:
    void Received(int signalNumber);

  private:
    void Drain();
    std::unique_ptr<QSocketNotifier> notifier_;
};
