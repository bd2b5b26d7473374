// The warp target dialog.
#include "client/editors/map_warp_dialog.h"

#include <QLineEdit>

#include "client/editors/map_dialog_parts.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"
#include "common/number_text.h"

namespace {

// Lets the user pick a target map and cell, and on Ok leaves them in EditorWarpMap, EditorWarpX
// and EditorWarpY. The map box corrects itself while it is typed in, so what Ok reads has been
// through the range check in the constructor.
constexpr int HighestWarpMap = 1000;

Long LeadingMap(const QLineEdit& box) {
    return ReadNumberAs<Long>(BoxText(box)).value_or(0);
}

}  // namespace

MapWarpDialog::MapWarpDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMapWarp"));
    SetUpMapDialog(*this, "Map Warp", QSize(260, 150));
    AddDialogLabel(*this, QStringLiteral("Map"), QRect(10, 12, 40, 20));
    auto* txtMap = new QLineEdit(QStringLiteral("1"), this);
    txtMap->setObjectName(QStringLiteral("txtMap"));
    txtMap->setGeometry(60, 10, 80, 22);
    txtMap->setAlignment(Qt::AlignRight);
    // Text without a readable number counts as 0, so it turns into "1" at once, as does 1001. The
    // inner setText fires this handler again; 1 passes the test, which ends the recursion.
    connect(txtMap, &QLineEdit::textChanged, this, [txtMap] {
        const Long map = LeadingMap(*txtMap);
        if (map <= 0 || map > HighestWarpMap) {
            txtMap->setText(QStringLiteral("1"));
        }
    });
    AddCellBars(*this, 44);
    AddOkCancel(*this, 110);
}

void MapWarpDialog::accept() {
    EditorWarpMap = LeadingMap(*findChild<QLineEdit*>(QStringLiteral("txtMap")));
    const QPoint cell = ChosenCell(*this);
    EditorWarpX = cell.x();
    EditorWarpY = cell.y();
    QDialog::accept();
}
