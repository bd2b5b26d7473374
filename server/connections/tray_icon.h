// The server's icon in the desktop's tray, where the desktop has one: its activation brings the
// hidden console back.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

// The console's icon, drawn here rather than shipped.
QIcon ServerIcon();

class TrayIcon final : public QObject {
    Q_OBJECT
  public:
    // showConsole runs when the icon is double-clicked or otherwise activated.
    explicit TrayIcon(std::function<void()> showConsole);
    ~TrayIcon() override;

    // Adds the icon with the tip "Server"; quietly nothing where the desktop has no tray.
    void Add(const QIcon& icon);
    void Remove();
    bool Shown() const { return icon_ != nullptr; }

    // What the icon's activation does; other reasons (a context click) do nothing.
    void Activated(QSystemTrayIcon::ActivationReason reason);

  private:
    std::function<void()> showConsole_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};
