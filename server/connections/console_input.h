// The headless console line: a line typed on the terminal goes out as the console's chat line.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>

class ConsoleInput final : public QObject {
    Q_OBJECT
  public:
    // Watches fd when it is a terminal. Any other input (a file, /dev/null, a pipe, none) leaves
    // the line off, and so does the input's end: the server never waits on it or spins over it.
    explicit ConsoleInput(int fd = 0);
    ~ConsoleInput() override;

    bool Listening() const { return notifier_ != nullptr && notifier_->isEnabled(); }

  private:
    void ReadTyped();

    const int fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string pending_;
};
