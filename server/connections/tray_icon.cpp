// The tray icon over QSystemTrayIcon.
#include "server/connections/tray_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <utility>

QIcon ServerIcon() {
    // A small shield: dark blue field, gold rim and a white bar.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(4, 4);
    shield.lineTo(28, 4);
    shield.lineTo(28, 16);
    // The side curves from (28, 16) to the tip at (16, 30); the next curve mirrors it back to (4,
    // 16).
    shield.quadTo(28, 26, 16, 30);
    shield.quadTo(4, 26, 4, 16);
    shield.closeSubpath();
    painter.setPen(QPen(QColor(214, 170, 40), 2.5));
    painter.setBrush(QColor(24, 44, 110));
    painter.drawPath(shield);
    painter.fillRect(QRect(14, 8, 4, 17), Qt::white);
    painter.fillRect(QRect(9, 12, 14, 4), Qt::white);
    // The painter has to release the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

TrayIcon::TrayIcon(std::function<void()> showConsole) : showConsole_(std::move(showConsole)) {}

TrayIcon::~TrayIcon() {
    Remove();
}

void TrayIcon::Add(const QIcon& icon) {
    // A second call keeps the icon already there. Without a tray icon_ stays empty, and Shown()
    // tells the caller so.
    if (icon_ || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip("Server");
    connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::Activated);
    icon_->show();
}

void TrayIcon::Remove() {
    if (icon_) {
        icon_->hide();
        // Emptying the pointer makes Shown() false and lets a later Add create a new icon.
        icon_.reset();
    }
}

void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
    // Trigger is a plain click. A desktop may report a double click as Trigger and then
    // DoubleClick, so the callback must bear running twice. An empty callback is skipped, since
    // calling it would throw.
    if ((reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) &&
        showConsole_) {
        showConsole_();
    }
}
