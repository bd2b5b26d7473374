// The key-open door cell dialog.
#include "client/editors/key_open_dialog.h"

#include "client/editors/map_dialog_parts.h"
#include "client/world/client_tables.h"

// Lets the user pick a cell with two bars; Ok leaves it in EditorKeyOpenX and EditorKeyOpenY,
// which PaintAttribute copies into Arg1 and Arg2 of painted key-open cells.
KeyOpenDialog::KeyOpenDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKeyOpen"));
    SetUpMapDialog(*this, "Key Open", QSize(260, 120));
    AddCellBars(*this, 14);
    AddOkCancel(*this, 80);
}

void KeyOpenDialog::accept() {
    const QPoint cell = ChosenCell(*this);
    EditorKeyOpenX = cell.x();
    EditorKeyOpenY = cell.y();
    QDialog::accept();
}
