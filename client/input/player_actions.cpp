// Attack, pick-up and search.
#include "client/input/player_actions.h"

#include <QGuiApplication>
#include <QWidget>

#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/view/sheet_layout.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "common/fixed_text.h"
#include "common/ticks.h"

namespace {

// Pixels to cells, rounded down also left of and above the view.
int CellOfPixel(int pixel) {
    return pixel >= 0 ? pixel / TileSize : -((TileSize - 1 - pixel) / TileSize);
}

// The held keys as the mouse routines take them: Shift 1, Ctrl 2, Alt 4. The buttons keep Qt's
// bits, which are theirs too: left 1, right 2, middle 4.
constexpr int MouseButtonBits = 7;

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

}  // namespace

void TryMeleeAttack() {
    if (!HeldCtrl || !LocalPlayerKnown()) {
        return;
    }
    KnownPlayer& player = KnownPlayers[LocalPlayerIndex];
    const Long now = TickCount();
    if (!PeriodPassed(now, player.LastStrikeAt, StrikeCooldownMs) || player.Striking != 0) {
        return;
    }
    player.Striking = 1;
    player.LastStrikeAt = now;
    SendToServer(AttackText());
}

void RequestPickUp() {
    if (!TrimBlanks(ChatInput).empty() || !LocalPlayerKnown()) {
        return;
    }
    KnownPlayer& player = KnownPlayers[LocalPlayerIndex];
    const Long now = TickCount();
    if (!PeriodPassed(now, player.LastPickUpAt, PickUpIntervalMs)) {
        return;
    }
    player.LastPickUpAt = now;
    SendToServer(MapGetItemText());
}

void RequestSearchAt(int, int, int x, int y) {
    const int column = CellOfPixel(x);
    const int row = CellOfPixel(y);
    if (column >= 0 && column < MapWidth && row >= 0 && row < MapHeight) {
        SendToServer(SearchText(column, row));
    }
}

void OnViewMouseDown(const QWidget& view, Qt::MouseButtons button, QPoint at) {
    // Qt hands a click that a floating panel leaves unused on to the view; it is still the
    // panel's.
    if (view.childAt(at) != nullptr) {
        return;
    }
    RequestSearchAt(button.toInt() & MouseButtonBits,
                    ShiftCode(QGuiApplication::keyboardModifiers()), at.x(), at.y());
}
