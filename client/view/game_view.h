// picScreen, the game view: shows the last frame the frame loop finished and nothing else.
#pragma once

#include <QImage>
#include <QWidget>

class GameView : public QWidget {
    Q_OBJECT

  public:
    explicit GameView(QWidget* parent);

    // Keeps a copy of the finished frame, in the same image from frame to frame, and repaints
    // with it.
    void ShowFrame(const QImage& frame);
    const QImage& ShownFrame() const { return shown_; }

  signals:
    // A button went down (the one pressed) or the pointer moved (the buttons held), at that pixel.
    void MouseDown(Qt::MouseButtons button, QPoint at);
    void MouseMoved(Qt::MouseButtons held, QPoint at);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QImage shown_;  // empty until the first frame: the view's plain colour shows
};
