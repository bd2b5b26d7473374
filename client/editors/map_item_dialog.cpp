// The map item dialog.
#include "client/editors/map_item_dialog.h"

#include <QLabel>
#include <QScrollBar>

#include "client/editors/map_dialog_parts.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"

namespace {

// Lets the user choose an item and an amount; Ok leaves them in EditorItemNum and EditorItemValue,
// which PaintAttribute copies into Arg1 and Arg2 of painted item cells.
constexpr int HighestValue = 32767;

}  // namespace

MapItemDialog::MapItemDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMapItem"));
    SetUpMapDialog(*this, "Map Item", QSize(280, 150));
    AddItemChooser(*this);
    AddDialogLabel(*this, QStringLiteral("Value"), QRect(10, 72, 50, 20));
    // Starts at 1, as the item bar does, so Ok without a change stores item 1 with value 1.
    AddValueBar(*this, "scrlValue", "lblValue", Qt::Horizontal, 0, HighestValue, 1,
                QRect(60, 72, 150, 18), QRect(220, 72, 50, 20));
    AddOkCancel(*this, 110);
}

void MapItemDialog::accept() {
    EditorItemNum = findChild<QScrollBar*>(QStringLiteral("scrlItem"))->value();
    EditorItemValue = findChild<QScrollBar*>(QStringLiteral("scrlValue"))->value();
    QDialog::accept();
}
