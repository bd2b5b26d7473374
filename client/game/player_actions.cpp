// Attack, pick-up and search.
#include "client/game/player_actions.h"

#include <QMouseEvent>
#include <QWidget>

#include "client/editors/map_editor.h"
#include "client/game/client_tables.h"
#include "client/game/request_builders.h"
#include "client/game/server_link.h"
#include "client/game/sheet_layout.h"
#include "common/fixed_text.h"
#include "common/ticks.h"

namespace {

bool LocalPlayerKnown() {
    return LocalPlayerIndex >= 1 && LocalPlayerIndex <= SlotCount;
}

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

ViewMousePreview::ViewMousePreview(QWidget* view) : QObject(view), view_(view) {}

bool ViewMousePreview::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == view_ && (press || event->type() == QEvent::MouseMove)) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        const QPoint at = mouse.position().toPoint();
        // A click a floating panel let through to the view is still the panel's.
        if (view_->childAt(at) == nullptr) {
            const int button =
                (press ? static_cast<int>(mouse.button()) : mouse.buttons().toInt()) &
                MouseButtonBits;
            const int shift = ShiftCode(mouse.modifiers());
            PaintMapCell(button, shift, at.x(), at.y());
            if (press) {
                RequestSearchAt(button, shift, at.x(), at.y());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
