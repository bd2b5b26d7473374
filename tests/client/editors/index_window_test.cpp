// The index window: it lists the catalogue the server opened, Ok asks for the chosen entry of
// every catalogue being edited, Cancel ends every edit and asks nothing.
#include <QListWidget>
#include <QPointer>

#include "editor_fixture.h"

namespace {

using IndexWindow = EditorTest;

TEST_F(IndexWindow, ListsTheCatalogueWithTheFirstEntryChosen) {
    Items[1].Name = "Sword";
    Dispatch({"ITEMEDITOR"});
    QDialog* index = CatalogueIndexWindow();
    ASSERT_NE(index, nullptr);
    EXPECT_FALSE(index->isModal());
    EXPECT_EQ(index->windowTitle(), "Index");
    auto& list = Find<QListWidget>(*index, "lstIndex");
    ASSERT_EQ(list.count(), 255);
    EXPECT_EQ(list.item(0)->text(), "1: Sword");
    EXPECT_EQ(list.item(254)->text(), "255: ");
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_TRUE(ItemEditorOpen);
    Snap(*index);
}

TEST_F(IndexWindow, OkAsksForTheChosenEntryOfEveryOpenCatalogueInOrder) {
    Dispatch({"NPCEDITOR"});
    Dispatch({"ITEMEDITOR"});  // refills the same window; both edits are on
    QDialog* index = CatalogueIndexWindow();
    ASSERT_NE(index, nullptr);
    Find<QListWidget>(*index, "lstIndex").setCurrentRow(16);
    Press(*index, "cmdOk");
    EXPECT_EQ(EditedRecordIndex, 17);
    EXPECT_EQ(SentSoFar(), W("EDITITEM|17|") + W("EDITNPC|17|"));
    EXPECT_EQ(CatalogueIndexWindow(), nullptr);
    // The flags stay on: the entry that comes back opens its editor.
    EXPECT_TRUE(ItemEditorOpen);
    EXPECT_TRUE(NpcEditorOpen);
}

TEST_F(IndexWindow, OkWithNoLineChosenAsksNothing) {
    Dispatch({"SHOPEDITOR"});
    QDialog* index = CatalogueIndexWindow();
    ASSERT_NE(index, nullptr);
    Find<QListWidget>(*index, "lstIndex").setCurrentRow(-1);
    Press(*index, "cmdOk");
    EXPECT_EQ(SentSoFar(), "");
}

TEST_F(IndexWindow, CancelEndsEveryEditAndAsksNothing) {
    Dispatch({"SPELLEDITOR"});
    ItemEditorOpen = NpcEditorOpen = ShopEditorOpen = true;
    QDialog* index = CatalogueIndexWindow();
    ASSERT_NE(index, nullptr);
    Press(*index, "cmdCancel");
    EXPECT_EQ(CatalogueIndexWindow(), nullptr);
    EXPECT_FALSE(ItemEditorOpen || NpcEditorOpen || ShopEditorOpen || SpellEditorOpen);
    EXPECT_EQ(SentSoFar(), "");
}

// Each case starts from new windows: an index window left open would be the next case's.
TEST_F(IndexWindow, UnloadingTheClientsWindowsDestroysItToo) {
    Dispatch({"ITEMEDITOR"});
    QPointer<QDialog> index = CatalogueIndexWindow();
    ASSERT_FALSE(index.isNull());
    UnloadClientWindows();
    EXPECT_TRUE(index.isNull());
    EXPECT_EQ(CatalogueIndexWindow(), nullptr);
}

}  // namespace
