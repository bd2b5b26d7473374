// SIGINT, SIGTERM and SIGUSR1 as events on the loop: the handler only writes to a pipe whose
// reading end a socket notifier watches, so what a signal asks for runs as an ordinary handler.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class ProgramSignals final : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; one watcher at a time.
    explicit ProgramSignals(QObject* parent = nullptr);
    ~ProgramSignals() override;

  signals:
    void Received(int signalNumber);

  private:
    void Drain();
    std::unique_ptr<QSocketNotifier> notifier_;
};
