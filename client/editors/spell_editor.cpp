// The spell editor, frmSpellEditor: fills from the chosen spell, Ok stores the window into the
// spell and saves it on the server, Cancel drops the edit.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <array>

#include "client/editors/catalogue_editors.h"
#include "client/editors/editor_window.h"
#include "client/link/request_builders.h"
#include "client/world/client_tables.h"

namespace {

// Edits one record of Spells, the one EditedRecordIndex names, in a modal window. What Data1 and
// Data2 hold depends on the spell's type: an item number and its value for a give-item spell,
// otherwise a vital amount in Data1. Two frames mirror this, and just the one that suits the
// chosen type is visible. Fill and the submit handler must therefore split the data by the same
// rule. A text's position in SpellTypeTexts is the number stored in spell.Type.
constexpr std::array<const char*, 7> SpellTypeTexts = {"Add HP", "Add MP", "Add SP",   "Sub HP",
                                                       "Sub MP", "Sub SP", "Give Item"};

class SpellEditor : public EditorWindow {
  public:
    SpellEditor() : EditorWindow("frmSpellEditor", "Spell Editor") {
        txtName = AddBox(Rows(), "txtName", "Name");
        cmbClassReq = AddList(Rows(), "cmbClassReq", "Class");
        scrlLevelReq = AddBar(Rows(), "scrlLevelReq", "lblLevelReq", "Level", 1, 255);
        cmbType = AddList(Rows(), "cmbType", "Type");
        for (const char* text : SpellTypeTexts) {
            cmbType->addItem(QString::fromLatin1(text));
        }
        // Read once, before either frame is added, so both land in the same row and take each
        // other's place. Asking again after the first frame could give a different row.
        const int frameRow = Rows().rowCount();
        QGridLayout* rows = nullptr;
        // AddFrame points rows at the new frame's own grid, so the bars that follow must be added
        // before the next AddFrame call redirects it.
        fraVitals = AddFrame("fraVitals", "Vitals Data", frameRow, rows);
        scrlVitalMod = AddBar(*rows, "scrlVitalMod", "lblVitalMod", "Vital Mod", 0, 255);
        fraGiveItem = AddFrame("fraGiveItem", "Give Item ", frameRow, rows);
        scrlItemNum = AddBar(*rows, "scrlItemNum", "lblItemNum", "Item", 1, 255);
        scrlItemValue = AddBar(*rows, "scrlItemValue", "lblItemValue", "Value", 0, 32767);
        connect(scrlItemNum, &QScrollBar::valueChanged, this, [this](int item) {
            fraGiveItem->setTitle(QStringLiteral("Give Item ") +
                                  WidgetText(Items[item].Name.Trimmed()));
        });
        // activated fires only when the user picks an entry, not on setCurrentIndex, so Fill has
        // to call ShowTypeFrame itself.
        connect(cmbType, &QComboBox::activated, this, [this] { ShowTypeFrame(); });
        AddOkCancel([this] { SubmitSpellEditor(); }, [] { SpellEditorOpen = false; });
    }

    void Fill(const SpellEntry& spell) {
        // "All Classes" takes position 0, so Classes[c] sits at c + 1 and a ClassReq of 1 means
        // Classes[0]. The entries must be in place before the index is set below.
        cmbClassReq->addItem(QStringLiteral("All Classes"));
        for (int c = 0; c < Classes.Size(); ++c) {
            cmbClassReq->addItem(WidgetText(Classes[c].Name.Trimmed()));
        }
        txtName->setText(WidgetText(spell.Name.Trimmed()));
        cmbClassReq->setCurrentIndex(spell.ClassReq < cmbClassReq->count() ? spell.ClassReq : -1);
        SetBar(*scrlLevelReq, spell.LevelReq);
        // A type beyond the list selects nothing: with seven texts, 7 gives -1, and submitting
        // keeps the stored type.
        cmbType->setCurrentIndex(spell.Type < cmbType->count() ? spell.Type : -1);
        const bool givesItem = spell.Type == SpellTypeGiveItem;
        // The bars of the frame that does not apply get their lowest value, so a vital amount
        // never turns up as an item number or the other way round.
        SetBar(*scrlItemNum, givesItem ? spell.Data1 : 1);
        SetBar(*scrlItemValue, givesItem ? spell.Data2 : 0);
        SetBar(*scrlVitalMod, givesItem ? 0 : spell.Data1);
        ShowTypeFrame();
    }

  private:
    void ShowTypeFrame() {
        // With no type selected the index is -1, which shows the vitals frame.
        const bool givesItem = cmbType->currentIndex() == SpellTypeGiveItem;
        fraVitals->setVisible(!givesItem);
        fraGiveItem->setVisible(givesItem);
    }

    void SubmitSpellEditor() {
        SpellEntry& spell = Spells[EditedRecordIndex];
        spell.Name = BoxText(*txtName);
        if (cmbClassReq->currentIndex() >= 0) {  // an unknown stored class stays as it was
            spell.ClassReq = static_cast<Byte>(cmbClassReq->currentIndex());
        }
        spell.LevelReq = static_cast<Byte>(scrlLevelReq->value());
        if (cmbType->currentIndex() >= 0) {
            spell.Type = static_cast<Byte>(cmbType->currentIndex());
        }
        // Decided by the list, as in ShowTypeFrame, so the values stored come from the frame the
        // user can see.
        if (cmbType->currentIndex() == SpellTypeGiveItem) {
            spell.Data1 = static_cast<Integer>(scrlItemNum->value());
            spell.Data2 = static_cast<Integer>(scrlItemValue->value());
        } else {
            spell.Data1 = static_cast<Integer>(scrlVitalMod->value());
        }
        // Neither frame has a control for Data3, so it is cleared for every type.
        spell.Data3 = 0;
        EditorUploadSpell(EditedRecordIndex);
        SpellEditorOpen = false;
    }

    QLineEdit* txtName;
    QComboBox* cmbClassReq;
    QScrollBar* scrlLevelReq;
    QComboBox* cmbType;
    QGroupBox* fraVitals;
    QScrollBar* scrlVitalMod;
    QGroupBox* fraGiveItem;
    QScrollBar* scrlItemNum;
    QScrollBar* scrlItemValue;
};

}  // namespace

void OpenSpellEditor() {
    // Turns away an index outside the catalogue, as Fill and the submit handler use it on Spells
    // unchecked.
    if (!EditedRecordInCatalogue()) {
        return;
    }
    SpellEditor window;
    window.Fill(Spells[EditedRecordIndex]);
    window.RunModal();
}
