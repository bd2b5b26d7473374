// The game view widget.
#include "client/view/game_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor ViewColour(64, 64, 64);

}  // namespace

GameView::GameView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GameView::ShowFrame(const QImage& frame) {
    shown_ = frame;
    update();
}

void GameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shown_.isNull()) {
        painter.fillRect(rect(), ViewColour);
    } else {
        painter.drawImage(0, 0, shown_);
    }
}

void GameView::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(event->button(), event->position().toPoint());
}

void GameView::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved(event->buttons(), event->position().toPoint());
}
