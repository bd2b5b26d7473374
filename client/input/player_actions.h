// The local player's actions: the attack while Ctrl is held, the pick-up on Enter and the search
// of the cell clicked on in the view.
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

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

// A button pressed at that pixel of the view picScreen searches the cell under it, unless the
// press landed on one of the panels that float over the view.
void OnViewMouseDown(const QWidget& view, Qt::MouseButtons button, QPoint at);
