// The index window, frmIndex: lists a catalogue's entries; Ok asks the server for the chosen entry
// of each catalogue being edited, Cancel ends every catalogue edit.
#include "client/editors/catalogue_editors.h"

#include <QDialog>
#include <QGridLayout>
#include <QListWidget>
#include <QPointer>

#include "client/editors/editor_window.h"
#include "client/link/request_builders.h"
#include "client/link/server_link.h"

namespace {

class IndexWindow : public EditorWindow {
  public:
    IndexWindow() : EditorWindow("frmIndex", "Index") {
        setAttribute(Qt::WA_DeleteOnClose);
        setModal(false);
        lstIndex = new QListWidget;
        lstIndex->setObjectName(QStringLiteral("lstIndex"));
        lstIndex->setMinimumSize(240, 320);
        // One line of text each: the list lays out its hundreds of rows without measuring each.
        lstIndex->setUniformItemSizes(true);
        Rows().addWidget(lstIndex, 0, 0, 1, 3);
        AddOkCancel([this] { ChooseEntry(); },
                    [] {
                        ItemEditorOpen = false;
                        NpcEditorOpen = false;
                        ShopEditorOpen = false;
                        SpellEditorOpen = false;
                    });
    }

    void Fill(const std::vector<std::string>& lines) {
        lstIndex->clear();
        for (const std::string& line : lines) {
            lstIndex->addItem(WidgetText(line));
        }
        lstIndex->setCurrentRow(0);
    }

  private:
    // Asks for the chosen entry of every catalogue whose edit is on, in a fixed order. With no
    // line chosen nothing is asked: the server would drop the link for an entry 0.
    void ChooseEntry() {
        if (lstIndex->currentRow() < 0) {
            return;
        }
        EditedRecordIndex = lstIndex->currentRow() + 1;
        if (ItemEditorOpen) {
            SendToServer(EditItemText(EditedRecordIndex));
        }
        if (NpcEditorOpen) {
            SendToServer(EditNpcText(EditedRecordIndex));
        }
        if (ShopEditorOpen) {
            SendToServer(EditShopText(EditedRecordIndex));
        }
        if (SpellEditorOpen) {
            SendToServer(EditSpellText(EditedRecordIndex));
        }
    }

    QListWidget* lstIndex;
};

QPointer<IndexWindow> ShownIndex;

}  // namespace

void ShowCatalogueIndex(const std::vector<std::string>& lines) {
    // A window already closed is on its way out; a new one takes its place.
    if (ShownIndex == nullptr || !ShownIndex->isVisible()) {
        ShownIndex = new IndexWindow;
        ShownIndex->CentreOnScreen();
    }
    ShownIndex->Fill(lines);
    ShownIndex->show();
}

QDialog* CatalogueIndexWindow() {
    return ShownIndex != nullptr && ShownIndex->isVisible() ? ShownIndex.data() : nullptr;
}

void UnloadCatalogueIndex() {
    delete ShownIndex.data();
}
