// The in-game dialogs' frame.
#include "client/view/game_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "client/view/click_label.h"
#include "common/game_constants.h"

// Gives the dialogs a fixed size, a caption, a painted background and helpers for their labels.
// The constructor sets up the frame, derived dialogs then place controls with AddButton and
// AddText, and showEvent centres the result at each showing. The new labels are children of the
// dialog, which deletes them.
GameDialog::GameDialog(const char* objectName, const char* caption, QSize size) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(ProductName),
                                                 QString::fromLatin1(caption)));
    // CustomizeWindowHint drops the default title bar buttons, so only the title is asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size);
    setAutoFillBackground(true);
    QPalette parchment = palette();
    parchment.setColor(QPalette::Window, QColor(232, 222, 196));
    setPalette(parchment);
}

void GameDialog::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Half the dialog is taken from the screen's middle: with a middle of (959, 519), a 240 by
        // 120 dialog moves to (840, 460).
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void GameDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(238, 228, 204));
    shade.setColorAt(1, QColor(204, 186, 150));
    painter.fillRect(rect(), shade);
    painter.setPen(QPen(QColor(110, 82, 50), 2));
    // The pen is 2 pixels wide and centred on its line, so the inset of 1 keeps the frame from
    // being cut off.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void GameDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The click is not connected here; the caller does that with the returned label.
ClickLabel* GameDialog::AddButton(const char* name, const char* caption, QRect where) {
    auto* button = new ClickLabel(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    button->setAlignment(Qt::AlignCenter);
    button->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return button;
}

QLabel* GameDialog::AddText(const char* text, QRect where, const char* style) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setGeometry(where);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}
