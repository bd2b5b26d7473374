// The key cell dialog.
#include "client/editors/map_key_dialog.h"

#include <QCheckBox>
#include <QScrollBar>

#include "client/editors/map_dialog_parts.h"
#include "client/world/client_tables.h"

// Lets the user choose a key item and whether it is taken; Ok leaves both in EditorKeyItem and
// EditorKeyTake, which PaintAttribute copies into Arg1 and Arg2 of painted key cells.
MapKeyDialog::MapKeyDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMapKey"));
    SetUpMapDialog(*this, "Map Key", QSize(280, 150));
    AddItemChooser(*this);
    auto* chkTake = new QCheckBox(QStringLiteral("Take key away upon use"), this);
    chkTake->setObjectName(QStringLiteral("chkTake"));
    chkTake->setGeometry(10, 72, 260, 20);
    chkTake->setChecked(true);
    AddOkCancel(*this, 110);
}

void MapKeyDialog::accept() {
    EditorKeyItem = findChild<QScrollBar*>(QStringLiteral("scrlItem"))->value();
    // Kept as a number because it is painted into a cell argument.
    EditorKeyTake = findChild<QCheckBox*>(QStringLiteral("chkTake"))->isChecked() ? 1 : 0;
    QDialog::accept();
}
