// frmLoad: one centred line of status text in a small fixed window without buttons.
#include "server/connections/load_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

LoadWindow::LoadWindow() : lblStatus(new QLabel(this)) {
    setObjectName("frmLoad");
    setWindowTitle("Velmar Engine Server");
    // A tool window stays out of the task bar; with only a title hint it has no buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    QFont font("MS Sans Serif", 12);
    font.setStyleHint(QFont::SansSerif);
    lblStatus->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    setFixedSize(320, 80);
}

void LoadWindow::ShowStatus(const QString& text) {
    lblStatus->setText(text);
}

void LoadWindow::ShowCentred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}
