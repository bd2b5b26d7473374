// The game view widget.
#include "client/view/game_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstddef>
#include <cstring>

namespace {

const QColor ViewColour(64, 64, 64);

}  // namespace

GameView::GameView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GameView::ShowFrame(const QImage& frame) {
    // The frame is copied into the image shown before, so that neither the next frame's drawing
    // nor this one makes a new image of the whole view.
    if (shown_.size() == frame.size() && shown_.format() == frame.format() &&
        shown_.bytesPerLine() == frame.bytesPerLine()) {
        std::memcpy(shown_.bits(), frame.constBits(),
                    static_cast<std::size_t>(frame.sizeInBytes()));
    } else {
        shown_ = frame.copy();
    }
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
