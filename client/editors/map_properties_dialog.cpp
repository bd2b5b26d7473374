// The map properties dialog.
#include "client/editors/map_properties_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include "client/editors/map_dialog_parts.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"
#include "common/number_text.h"

namespace {

// Shows the header fields of CurrentMap and writes them back on Ok. The constructor reads the map
// once and fills the controls; accept finds each control again by its object name, so the names on
// both sides must agree. Ok changes only the client's map: sending it is left to the map editor,
// whose Cancel also undoes these changes. Lists stand for numbers by their position, with 0 for
// none.
constexpr int HighestMusic = 255;

// The number boxes, each with its caption, place and header field.
struct NumberBox {
    const char* name;
    const char* caption;
    QRect place;
};

// The order must match the neighbours array in the constructor, which is paired with these by
// index.
constexpr NumberBox NeighbourBoxes[] = {
    {"txtUp", "Up", QRect(70, 40, 60, 22)},
    {"txtDown", "Down", QRect(200, 40, 60, 22)},
    {"txtLeft", "Left", QRect(70, 68, 60, 22)},
    {"txtRight", "Right", QRect(200, 68, 60, 22)},
};
// Paired by index with the boot array in the constructor, so both need the same order.
constexpr NumberBox BootBoxes[] = {
    {"txtBootMap", "Boot Map", QRect(70, 152, 60, 22)},
    {"txtBootX", "Boot X", QRect(200, 152, 60, 22)},
    {"txtBootY", "Boot Y", QRect(70, 180, 60, 22)},
};

QLineEdit* AddNumberBox(QDialog& dialog, const NumberBox& box, long long value,
                        Qt::Alignment alignment) {
    // The caption starts 62 pixels left of its box and is 60 wide: for a box at 70 it covers 8 to
    // 67 and leaves a gap of 2.
    AddDialogLabel(dialog, QString::fromLatin1(box.caption),
                   QRect(box.place.left() - 62, box.place.top() + 2, 60, 20));
    auto* edit = new QLineEdit(ValueText(value), &dialog);
    edit->setObjectName(QString::fromLatin1(box.name));
    edit->setGeometry(box.place);
    edit->setAlignment(alignment);
    return edit;
}

// A list of "none", then the catalogue entries 1 to 255, at the position given.
template <typename Table>
QComboBox* AddCatalogueList(QDialog& dialog, const QString& objectName, const char* none,
                            const Table& table, int position, QRect place) {
    auto* list = new QComboBox(&dialog);
    list->setObjectName(objectName);
    list->setGeometry(place);
    // This first entry makes each later position equal to its catalogue number, so stored numbers
    // can be used as positions and back without conversion.
    list->addItem(QString::fromLatin1(none));
    for (int n = 1; n <= 255; ++n) {
        list->addItem(CatalogueEntryText(n, table[n].Name.Padded()));
    }
    list->setCurrentIndex(position);
    return list;
}

// Used by both the constructor and accept, so the two can't disagree; k counts from 0, giving
// "cmbNpc(0)" for the first list.
QString NpcListName(int k) {
    return QStringLiteral("cmbNpc(%1)").arg(k);
}

// The field's type is deduced, so one helper serves fields of different types. The box must exist,
// as the lookup is not checked.
template <typename T>
void StoreBox(const QDialog& dialog, const char* name, T& field) {
    ReadNumberInto(BoxText(*dialog.findChild<QLineEdit*>(QString::fromLatin1(name))), field);
}

}  // namespace

MapPropertiesDialog::MapPropertiesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMapProperties"));
    SetUpMapDialog(*this, "Map Properties", QSize(300, 470));
    const MapRecord& map = CurrentMap;
    AddDialogLabel(*this, QStringLiteral("Name"), QRect(8, 12, 60, 20));
    auto* txtName = new QLineEdit(WidgetText(map.Name.Trimmed()), this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(70, 10, 220, 22);
    const Integer neighbours[] = {map.Up, map.Down, map.Left, map.Right};
    for (int n = 0; n < 4; ++n) {
        AddNumberBox(*this, NeighbourBoxes[n], neighbours[n], Qt::AlignRight);
    }
    AddDialogLabel(*this, QStringLiteral("Moral"), QRect(8, 98, 60, 20));
    auto* cmbMoral = new QComboBox(this);
    cmbMoral->setObjectName(QStringLiteral("cmbMoral"));
    cmbMoral->setGeometry(70, 96, 190, 22);
    cmbMoral->addItems({QStringLiteral("None"), QStringLiteral("Safe Zone")});
    // A stored value beyond the two entries, such as 5, selects nothing, and accept then keeps it.
    cmbMoral->setCurrentIndex(map.Moral < cmbMoral->count() ? map.Moral : -1);
    AddDialogLabel(*this, QStringLiteral("Music"), QRect(8, 126, 60, 20));
    AddValueBar(*this, "scrlMusic", "lblMusic", Qt::Horizontal, 0, HighestMusic, map.Music,
                QRect(70, 126, 170, 18), QRect(248, 126, 44, 20));
    const long long boot[] = {map.BootMap, map.BootX, map.BootY};
    for (int n = 0; n < 3; ++n) {
        AddNumberBox(*this, BootBoxes[n], boot[n], Qt::AlignLeft);
    }
    AddDialogLabel(*this, QStringLiteral("Shop"), QRect(8, 212, 60, 20));
    AddCatalogueList(*this, QStringLiteral("cmbShop"), "No Shop", Shops, map.Shop,
                     QRect(70, 210, 220, 22));
    AddDialogLabel(*this, QStringLiteral("NPC's"), QRect(8, 242, 60, 20));
    for (int k = 0; k < MapNpcSlotCount; ++k) {
        // The map's NPC slots count from 1 and the lists from 0, so list 2 shows slot 3, at height
        // 240 + 60 = 300.
        AddCatalogueList(*this, NpcListName(k), "No NPC", Npcs, map.Npc[k + 1],
                         QRect(70, 240 + 30 * k, 220, 22));
    }
    AddOkCancel(*this, 420);
}

void MapPropertiesDialog::accept() {
    MapRecord& map = CurrentMap;
    map.Name = BoxText(*findChild<QLineEdit*>(QStringLiteral("txtName")));
    StoreBox(*this, "txtUp", map.Up);
    StoreBox(*this, "txtDown", map.Down);
    StoreBox(*this, "txtLeft", map.Left);
    StoreBox(*this, "txtRight", map.Right);
    const int moral = findChild<QComboBox*>(QStringLiteral("cmbMoral"))->currentIndex();
    // Position -1 means the stored value had no entry; casting it would replace that value with a
    // wrong one.
    if (moral >= 0) {
        map.Moral = static_cast<Byte>(moral);
    }
    map.Music = static_cast<Byte>(findChild<QScrollBar*>(QStringLiteral("scrlMusic"))->value());
    StoreBox(*this, "txtBootMap", map.BootMap);
    StoreBox(*this, "txtBootX", map.BootX);
    StoreBox(*this, "txtBootY", map.BootY);
    // The position is the shop number itself, 0 being "No Shop"; the highest, 255, still fits a
    // Byte.
    map.Shop = static_cast<Byte>(findChild<QComboBox*>(QStringLiteral("cmbShop"))->currentIndex());
    for (int k = 0; k < MapNpcSlotCount; ++k) {
        // The same shift by one as in the constructor, so each list returns to the slot it was
        // filled from.
        map.Npc[k + 1] = static_cast<Byte>(findChild<QComboBox*>(NpcListName(k))->currentIndex());
    }
    QDialog::accept();
}
