// The item editor, frmItemEditor: fills from the chosen item, Ok stores the window into the item
// and saves it on the server, Cancel drops the edit.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <array>

#include "client/editors/catalogue_editors.h"
#include "client/editors/editor_window.h"
#include "client/link/request_builders.h"
#include "client/view/drawing_surfaces.h"
#include "client/world/client_tables.h"

namespace {

// Shows one item record in a window and writes the edited values back to the Items table.
// OpenItemEditor checks the chosen record, builds the window, fills it and runs it. The type list
// decides which of three data frames shows and what the shared fields Data1 and Data2 mean, both
// when filling and when storing. Ok changes the table entry first and then uploads it by index;
// Cancel leaves the table alone. The order of these texts matters, as a list position is used
// directly as the item type.
constexpr std::array<const char*, 14> ItemTypeTexts = {
    "None",          "Weapon",        "Armor",         "Helmet",        "Shield",
    "Potion Add HP", "Potion Add MP", "Potion Add SP", "Potion Sub HP", "Potion Sub MP",
    "Potion Sub SP", "Key",           "Currency",      "Spell"};

// Relies on the equipment types being consecutive. Position -1, when the list shows no type, is in
// neither this range nor the potion one.
bool IsEquipment(int type) {
    return type >= ItemTypeWeapon && type <= ItemTypeShield;
}
bool IsPotion(int type) {
    return type >= ItemTypePotionAddHP && type <= ItemTypePotionSubSP;
}

class ItemEditor : public EditorWindow {
  public:
    ItemEditor() : EditorWindow("frmItemEditor", "Item Editor") {
        txtName = AddBox(Rows(), "txtName", "Name");
        scrlPic = AddBar(Rows(), "scrlPic", "lblPic", "Pic", 0, 255);
        AddPreview(Rows(), "picPic", "tmrPic", [this] { return PreviewItemPicture(); });
        cmbType = AddList(Rows(), "cmbType", "Type");
        for (const char* text : ItemTypeTexts) {
            cmbType->addItem(QString::fromLatin1(text));
        }
        // Taken once, before any frame is added, so that all three frames share one grid row. At
        // most one is visible at a time.
        const int frameRow = Rows().rowCount();
        QGridLayout* rows = nullptr;
        fraEquipment = AddFrame("fraEquipment", "Equipment Data", frameRow, rows);
        scrlDurability = AddBar(*rows, "scrlDurability", "lblDurability", "Durability", 0, 255);
        scrlStrength = AddBar(*rows, "scrlStrength", "lblStrength", "Strength", 0, 255);
        fraVitals = AddFrame("fraVitals", "Vitals Data", frameRow, rows);
        scrlVitalMod = AddBar(*rows, "scrlVitalMod", "lblVitalMod", "Vital Mod", 0, 255);
        fraSpell = AddFrame("fraSpell", "Spell Data", frameRow, rows);
        scrlSpell = AddBar(*rows, "scrlSpell", "lblSpell", "Num", 0, 255);
        lblSpellName = AddNameLabel(*rows, "lblSpellName", "Name");
        // Bar value 0 is no catalogue entry, so the name label is left alone then.
        connect(scrlSpell, &QScrollBar::valueChanged, this, [this](int spell) {
            if (spell >= 1 && spell <= SpellCount) {
                lblSpellName->setText(WidgetText(Spells[spell].Name.Trimmed()));
            }
        });
        // The activated signal comes only from a choice by the user, not from setCurrentIndex,
        // which is why Fill calls ShowTypeFrame itself.
        connect(cmbType, &QComboBox::activated, this, [this] { ShowTypeFrame(); });
        AddOkCancel([this] { SubmitItemEditor(); }, [] { ItemEditorOpen = false; });
    }

    void Fill(const ItemEntry& item) {
        txtName->setText(WidgetText(item.Name.Trimmed()));
        SetBar(*scrlPic, item.Pic);
        // A type past the end of the list selects nothing: with 14 texts, type 20 gives -1, which
        // hides every frame.
        cmbType->setCurrentIndex(item.Type < cmbType->count() ? item.Type : -1);
        // Each bar takes a data field only if the type gives it that meaning. A potion with Data1
        // 40 sets Vital Mod to 40 and the other data bars to 0.
        SetBar(*scrlDurability, IsEquipment(item.Type) ? item.Data1 : 0);
        SetBar(*scrlStrength, IsEquipment(item.Type) ? item.Data2 : 0);
        SetBar(*scrlVitalMod, IsPotion(item.Type) ? item.Data1 : 0);
        SetBar(*scrlSpell, item.Type == ItemTypeSpell ? item.Data1 : 0);
        ShowTypeFrame();
    }

  private:
    void ShowTypeFrame() {
        const int type = cmbType->currentIndex();
        fraEquipment->setVisible(IsEquipment(type));
        fraVitals->setVisible(IsPotion(type));
        fraSpell->setVisible(type == ItemTypeSpell);
    }

    // Pictures are stacked 32 pixels apart in the first column, so Pic 3 starts at y 96.
    QImage PreviewItemPicture() const { return SheetCell(ItemSheet, 0, scrlPic->value() * 32); }

    void SubmitItemEditor() {
        // A reference into the table, so every assignment below changes the client's own entry at
        // once.
        ItemEntry& item = Items[EditedRecordIndex];
        item.Name = BoxText(*txtName);
        item.Pic = static_cast<Integer>(scrlPic->value());
        const int type = cmbType->currentIndex();
        if (type >= 0) {  // an unknown stored type stays as it was
            item.Type = static_cast<Byte>(type);
        }
        // The other types, such as Key or Currency, match no branch and keep their stored data
        // fields.
        if (IsEquipment(type)) {
            StoreData(item, scrlDurability->value(), scrlStrength->value());
        } else if (IsPotion(type)) {
            StoreData(item, scrlVitalMod->value(), 0);
        } else if (type == ItemTypeSpell) {
            StoreData(item, scrlSpell->value(), 0);
        }
        // Only the index is handed over, so the entry must be complete by now.
        EditorUploadItem(EditedRecordIndex);
        ItemEditorOpen = false;
    }

    // Writes all three fields, so nothing is left over from a former type.
    static void StoreData(ItemEntry& item, int data1, int data2) {
        item.Data1 = static_cast<Integer>(data1);
        item.Data2 = static_cast<Integer>(data2);
        item.Data3 = 0;
    }

    QLineEdit* txtName;
    QScrollBar* scrlPic;
    QComboBox* cmbType;
    QGroupBox* fraEquipment;
    QScrollBar* scrlDurability;
    QScrollBar* scrlStrength;
    QGroupBox* fraVitals;
    QScrollBar* scrlVitalMod;
    QGroupBox* fraSpell;
    QScrollBar* scrlSpell;
    QLabel* lblSpellName;
};

}  // namespace

void OpenItemEditor() {
    // EditedRecordIndex is used as a table index below and in SubmitItemEditor, so it is checked
    // before the window exists.
    if (!EditedRecordInCatalogue()) {
        return;
    }
    ItemEditor window;
    window.Fill(Items[EditedRecordIndex]);
    window.RunModal();
}
