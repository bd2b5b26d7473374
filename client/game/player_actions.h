// The local player's actions: the attack while Ctrl is held, the pick-up on Enter and the search
// of the cell clicked on in the view.
#pragma once

#include <QObject>

inline constexpr int StrikeCooldownMs = 1000;
inline constexpr int PickUpIntervalMs = 250;

// Once per frame: with Ctrl held, no strike being shown and the last one more than a second
// ago, starts the strike and sends "attack".
void TryMeleeAttack();
// Enter: with the chat line blank and the last pick-up more than 250 ms ago, sends "mapgetitem".
// With text in the chat line Enter only says the line.
void RequestPickUp();
// A mouse button pressed at pixel (x, y) of the view searches that cell ("search"); any button
// does. button and shift are the pressed button and the held Shift, Ctrl and Alt keys.
void RequestSearchAt(int button, int shift, int x, int y);

// The mouse on the view picScreen: a press goes to the map editor's painting and then searches
// the cell, a move goes to the painting only. Clicks on the panels that float over the view are
// theirs. Install it on picScreen.
class ViewMousePreview : public QObject {
  public:
    explicit ViewMousePreview(QWidget* view);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* view_;
};
