// The NPC editor, frmNpcEditor: fills from the chosen NPC, Ok stores the window into the NPC and
// saves it on the server, Cancel drops the edit.
#include <QComboBox>
#include <QGridLayout>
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

// Edits one record of Npcs, the one EditedRecordIndex names, in a modal window. The constructor
// builds and wires the controls, Fill copies the record into them, and the submit handler copies
// them back, uploads the record and clears NpcEditorOpen. Since the signals are connected before
// Fill runs, moving the bars there also refreshes the item name and the derived figures. A text's
// position in BehaviorTexts is the number kept in npc.Behavior, so reordering the list would
// change what stored records mean.
constexpr std::array<const char*, 5> BehaviorTexts = {"Attack on sight", "Attack when attacked",
                                                      "Friendly", "Shop keeper", "Guard"};

// The standing frame facing down: direction 1 times three frames, frame 0.
constexpr int StandingDownColumn = 3;

class NpcEditor : public EditorWindow {
  public:
    NpcEditor() : EditorWindow("frmNpcEditor", "Npc Editor") {
        txtName = AddBox(Rows(), "txtName", "Name");
        txtAttackSay = AddBox(Rows(), "txtAttackSay", "Say");
        scrlSprite = AddBar(Rows(), "scrlSprite", "lblSprite", "Sprite", 0, 255);
        // The preview is given a callback rather than an image, so each call draws the sprite the
        // bar names at that moment.
        AddPreview(Rows(), "picSprite", "tmrSprite", [this] { return PreviewNpcSprite(); });
        scrlRange = AddBar(Rows(), "scrlRange", "lblRange", "Range", 0, 255);
        scrlSTR = AddBar(Rows(), "scrlSTR", "lblSTR", "STR", 0, 255);
        scrlDEF = AddBar(Rows(), "scrlDEF", "lblDEF", "DEF", 0, 255);
        scrlSPEED = AddBar(Rows(), "scrlSPEED", "lblSPEED", "SPD", 0, 255);
        scrlMAGI = AddBar(Rows(), "scrlMAGI", "lblMAGI", "MAGI", 0, 255);
        cmbBehavior = AddList(Rows(), "cmbBehavior", "Behavior");
        for (const char* text : BehaviorTexts) {
            cmbBehavior->addItem(QString::fromLatin1(text));
        }
        txtChance = AddBox(Rows(), "txtChance", "Drop Item Chance 1 out of", true);
        txtSpawnSecs = AddBox(Rows(), "txtSpawnSecs", "Spawn Rate (in seconds)", true);
        lblItemName = AddNameLabel(Rows(), "lblItemName", "Item");
        scrlNum = AddBar(Rows(), "scrlNum", "lblNum", "Num", 0, 255);
        scrlValue = AddBar(Rows(), "scrlValue", "lblValue", "Value", 0, 255);
        lblStartHP = AddNameLabel(Rows(), "lblStartHP", "Start HP");
        lblExpGiven = AddNameLabel(Rows(), "lblExpGiven", "Exp Given");
        // The bar runs from 0 to 255 whatever ItemCount is, so the test keeps the lookup within
        // entries 1 to ItemCount. For other numbers the label is not touched.
        connect(scrlNum, &QScrollBar::valueChanged, this, [this](int item) {
            if (item >= 1 && item <= ItemCount) {
                lblItemName->setText(WidgetText(Items[item].Name.Trimmed()));
            }
        });
        for (QScrollBar* stat : {scrlSTR, scrlDEF, scrlSPEED}) {
            connect(stat, &QScrollBar::valueChanged, this, [this] { ShowNpcFigures(); });
        }
        // Cancel has nothing to undo: until Ok the window works only on its own controls and the
        // record stays as it was.
        AddOkCancel([this] { SubmitNpcEditor(); }, [] { NpcEditorOpen = false; });
    }

    // Needs the behavior list already filled by the constructor, because the index test below
    // compares with its count.
    void Fill(const NpcEntry& npc) {
        txtName->setText(WidgetText(npc.Name.Trimmed()));
        txtAttackSay->setText(WidgetText(npc.AttackSay.Trimmed()));
        SetBar(*scrlSprite, npc.Sprite);
        txtSpawnSecs->setText(ValueText(npc.SpawnSecs));
        // A stored behavior beyond the list selects nothing: with five texts, 5 gives -1.
        // Submitting then keeps the stored number unless the user picks a text.
        cmbBehavior->setCurrentIndex(npc.Behavior < cmbBehavior->count() ? npc.Behavior : -1);
        SetBar(*scrlRange, npc.Range);
        txtChance->setText(ValueText(npc.DropChance));
        SetBar(*scrlNum, npc.DropItem);
        SetBar(*scrlValue, npc.DropItemValue);
        SetBar(*scrlSTR, npc.STR);
        SetBar(*scrlDEF, npc.DEF);
        SetBar(*scrlSPEED, npc.SPEED);
        SetBar(*scrlMAGI, npc.MAGI);
    }

  private:
    // The server's figures for such an NPC: its full hit points and the experience it gives.
    void ShowNpcFigures() {
        // STR 10 and DEF 20 show 200 hit points and 400 experience. With both bars at 255 the
        // doubled product is 130050, well within int.
        const int startHP = scrlSTR->value() * scrlDEF->value();
        lblStartHP->setText(ValueText(startHP));
        lblExpGiven->setText(ValueText(startHP * 2));
    }

    QImage PreviewNpcSprite() const {
        // The sheet holds one row of 32 pixels per sprite and one column per frame, so sprite 2 is
        // cut from x 96, y 64.
        return SheetCell(SpriteSheet, StandingDownColumn * 32, scrlSprite->value() * 32);
    }

    void SubmitNpcEditor() {
        // A reference into the table, so each assignment below changes the client's own record
        // directly. The upload is handed only the index, which is why it has to come after all of
        // them.
        NpcEntry& npc = Npcs[EditedRecordIndex];
        npc.Name = BoxText(*txtName);
        npc.AttackSay = BoxText(*txtAttackSay);
        npc.Sprite = static_cast<Integer>(scrlSprite->value());
        // A number too wide for its field leaves the field as it was.
        npc.SpawnSecs = BoxNumber<Long>(*txtSpawnSecs).value_or(npc.SpawnSecs);
        // An index of -1 means nothing is selected; cast to Byte it would be stored as if it were
        // a real choice.
        if (cmbBehavior->currentIndex() >= 0) {
            npc.Behavior = static_cast<Byte>(cmbBehavior->currentIndex());
        }
        // The bars that feed Byte fields end at 255, so these casts lose nothing.
        npc.Range = static_cast<Byte>(scrlRange->value());
        npc.DropChance = BoxNumber<Integer>(*txtChance).value_or(npc.DropChance);
        npc.DropItem = static_cast<Byte>(scrlNum->value());
        npc.DropItemValue = static_cast<Integer>(scrlValue->value());
        npc.STR = static_cast<Byte>(scrlSTR->value());
        npc.DEF = static_cast<Byte>(scrlDEF->value());
        npc.SPEED = static_cast<Byte>(scrlSPEED->value());
        npc.MAGI = static_cast<Byte>(scrlMAGI->value());
        EditorUploadNpc(EditedRecordIndex);
        NpcEditorOpen = false;
    }

    QLineEdit* txtName;
    QLineEdit* txtAttackSay;
    QScrollBar* scrlSprite;
    QScrollBar* scrlRange;
    QScrollBar* scrlSTR;
    QScrollBar* scrlDEF;
    QScrollBar* scrlSPEED;
    QScrollBar* scrlMAGI;
    QComboBox* cmbBehavior;
    QLineEdit* txtChance;
    QLineEdit* txtSpawnSecs;
    QLabel* lblItemName;
    QScrollBar* scrlNum;
    QScrollBar* scrlValue;
    QLabel* lblStartHP;
    QLabel* lblExpGiven;
};

}  // namespace

void OpenNpcEditor() {
    // Fill and the submit handler index Npcs without a test of their own, so an index outside the
    // catalogue has to be turned away here.
    if (!EditedRecordInCatalogue()) {
        return;
    }
    NpcEditor window;
    // The record goes in before the modal run starts, so the user never sees an empty form. The
    // window is a local and is destroyed when this function returns.
    window.Fill(Npcs[EditedRecordIndex]);
    window.RunModal();
}
