// The map editor's dialogs: what each shows when it opens, what Ok stores and that Cancel stores
// nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "client/editors/key_open_dialog.h"
#include "client/editors/map_item_dialog.h"
#include "client/editors/map_key_dialog.h"
#include "client/editors/map_properties_dialog.h"
#include "client/editors/map_warp_dialog.h"
#include "map_editor_fixture.h"

namespace {

// The tests build each dialog over the main window without showing it, so no event loop is needed.
// In finds a control by its object name, SetBar and TypeInto change it, and Finish clicks Ok or
// Cancel. What was stored is then read from the editor's global values, or from CurrentMap for the
// properties dialog. Where Cancel is tried, those globals first get a value that the dialog would
// not store itself, so an untouched field can be told from a written one.
template <typename Control>
Control& In(QDialog& dialog, const char* name) {
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return *control;
}

QString LabelText(QDialog& dialog, const char* name) {
    return In<QLabel>(dialog, name).text();
}

void SetBar(QDialog& dialog, const char* name, int value) {
    In<QScrollBar>(dialog, name).setValue(value);
}

// A button's click runs the connected handler before it returns, so callers can compare the stored
// values on the next line.
void Finish(QDialog& dialog, bool ok) {
    In<QPushButton>(dialog, ok ? "cmdOk" : "cmdCancel").click();
}

// The box is cleared first because it opens holding the map's value and typed keys would be added
// to it. Keys are sent one at a time, so limits on typing apply as they would for a user, whereas
// setText skips a validator.
void TypeInto(QDialog& dialog, const char* name, const QString& text) {
    auto& box = In<QLineEdit>(dialog, name);
    box.clear();
    QTest::keyClicks(&box, text);
}

TEST_F(MapEditorTest, EveryDialogIsAFixedModalBoxWithoutWindowButtons) {
    MapPropertiesDialog properties(&frmVelmar());
    MapWarpDialog warp(&frmVelmar());
    MapItemDialog item(&frmVelmar());
    MapKeyDialog key(&frmVelmar());
    KeyOpenDialog open(&frmVelmar());
    const std::pair<QDialog*, const char*> dialogs[] = {{&properties, "Map Properties"},
                                                        {&warp, "Map Warp"},
                                                        {&item, "Map Item"},
                                                        {&key, "Map Key"},
                                                        {&open, "Key Open"}};
    for (const auto& [dialog, caption] : dialogs) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), caption);
        EXPECT_TRUE(dialog->isModal()) << caption;
        // Equal minimum and maximum sizes are what makes a Qt window impossible to resize.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << caption;
        // Without the customise hint the window system adds its own buttons.
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << caption;
        // The mask joins the close, minimise and maximise bits, so one of them being set is enough
        // to fail.
        EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)) << caption;
    }
}

TEST_F(MapEditorTest, TheWarpMapBoxRepairsItselfToOne) {
    MapWarpDialog dialog(&frmVelmar());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Map Warp");
    // 1000 is the highest number accepted. 1001, 0 and -4 all become 1, so a number that is too
    // high is not pulled back to 1000.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("25"), QStringLiteral("25")},
        {QStringLiteral("1000"), QStringLiteral("1000")},
        {QStringLiteral("1001"), QStringLiteral("1")},
        {QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("-4"), QStringLiteral("1")},
    };
    for (const auto& [typed, shown] : cases) {
        In<QLineEdit>(dialog, "txtMap").setText(typed);
        EXPECT_EQ(In<QLineEdit>(dialog, "txtMap").text(), shown) << typed.toStdString();
    }
    // The box already shows 1 after the last case, so 25 is put in first. Otherwise the final
    // check could pass without the empty text being repaired.
    In<QLineEdit>(dialog, "txtMap").setText(QStringLiteral("25"));
    In<QLineEdit>(dialog, "txtMap").clear();
    EXPECT_EQ(In<QLineEdit>(dialog, "txtMap").text(), QStringLiteral("1"));
}

TEST_F(MapEditorTest, TheWarpAndKeyOpenDialogsStoreTheirCellOnOkOnly) {
    for (const bool ok : {false, true}) {
        // 3 differs from the opening values and from those set below, so finding it afterwards
        // means nothing was written.
        EditorWarpMap = EditorWarpX = EditorWarpY = 3;
        EditorKeyOpenX = EditorKeyOpenY = 3;
        {
            MapWarpDialog warp(&frmVelmar());
            // The dialog opens at its own start and not at the stored 3. The blank before the
            // digit stands where a negative number has its minus sign.
            EXPECT_EQ(LabelText(warp, "lblX"), QStringLiteral(" 0"));
            In<QLineEdit>(warp, "txtMap").setText(QStringLiteral("25"));
            // 15 and 11 are the last column and row of the map, counted from 0.
            SetBar(warp, "scrlX", 15);
            SetBar(warp, "scrlY", 11);
            EXPECT_EQ(LabelText(warp, "lblY"), QStringLiteral(" 11"));
            Finish(warp, ok);
        }
        {
            KeyOpenDialog open(&frmVelmar());
            EXPECT_EQ(open.windowTitle().toStdString(), "Key Open");
            SetBar(open, "scrlX", 7);
            SetBar(open, "scrlY", 20);  // beyond the bar: the bar holds 11
            Finish(open, ok);
        }
        EXPECT_EQ(EditorWarpMap, ok ? 25 : 3);
        EXPECT_EQ(EditorWarpX, ok ? 15 : 3);
        EXPECT_EQ(EditorWarpY, ok ? 11 : 3);
        EXPECT_EQ(EditorKeyOpenX, ok ? 7 : 3);
        EXPECT_EQ(EditorKeyOpenY, ok ? 11 : 3);
    }
}

TEST_F(MapEditorTest, TheItemDialogShowsNamesAndStoresItemAndValue) {
    Items[1].Name = "Gold";
    Items[3].Name = "Iron Key";
    for (const bool ok : {false, true}) {
        EditorItemNum = EditorItemValue = 9;
        MapItemDialog dialog(&frmVelmar());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Map Item");
        // The dialog opens at item 1 although 9 is stored, and the name follows the item bar:
        // moving it to 3 below turns Gold into Iron Key.
        EXPECT_EQ(LabelText(dialog, "lblName"), QStringLiteral("Gold"));
        EXPECT_EQ(LabelText(dialog, "lblItem"), QStringLiteral(" 1"));
        EXPECT_EQ(LabelText(dialog, "lblValue"), QStringLiteral(" 1"));
        SetBar(dialog, "scrlItem", 3);
        // 32767 is the largest value of a signed 16-bit number.
        SetBar(dialog, "scrlValue", 32767);
        EXPECT_EQ(LabelText(dialog, "lblName"), QStringLiteral("Iron Key"));
        EXPECT_EQ(LabelText(dialog, "lblValue"), QStringLiteral(" 32767"));
        Finish(dialog, ok);
        EXPECT_EQ(EditorItemNum, ok ? 3 : 9);
        EXPECT_EQ(EditorItemValue, ok ? 32767 : 9);
    }
}

TEST_F(MapEditorTest, TheKeyDialogStoresWhetherTheKeyIsTaken) {
    Items[1].Name = "Brass Key";
    // The stored 5 is neither 0 nor 1. In the last row the box is unticked but the dialog
    // cancelled, so 5 has to survive.
    const struct {
        bool take;
        bool ok;
        Long stored;
    } cases[] = {{true, true, 1}, {false, true, 0}, {false, false, 5}};
    for (const auto& key : cases) {
        EditorKeyItem = EditorKeyTake = 5;
        MapKeyDialog dialog(&frmVelmar());
        EXPECT_EQ(LabelText(dialog, "lblName"), QStringLiteral("Brass Key"));
        // The box is ticked on opening, so the rows with take false really change it.
        EXPECT_TRUE(In<QCheckBox>(dialog, "chkTake").isChecked());
        In<QCheckBox>(dialog, "chkTake").setChecked(key.take);
        SetBar(dialog, "scrlItem", 255);
        Finish(dialog, key.ok);
        EXPECT_EQ(EditorKeyTake, key.stored);
        EXPECT_EQ(EditorKeyItem, key.ok ? 255 : 5);
    }
}

// The numbers differ from field to field in the header, so two fields stored the wrong way round
// would show up. Each call returns a fresh record, which lets a test alter its expected copy
// without touching CurrentMap.
MapRecord HeaderMap() {
    MapRecord map;
    map.Name = "  Dale";
    map.Up = 2;
    map.Down = -3;
    map.Left = 999;
    map.Right = 0;
    map.Moral = MapMoralSafeZone;
    map.Music = 5;
    map.BootMap = 12;
    map.BootX = 15;
    map.BootY = 11;
    map.Shop = 7;
    map.Npc[1] = 1;
    map.Npc[5] = 255;
    return map;
}

TEST_F(MapEditorTest, MapPropertiesOpensAtTheMapsHeader) {
    // The names are set before the dialog is built, since its lists are read straight after
    // construction.
    Shops[7].Name = "Armoury";
    Npcs[255].Name = "Rat";
    CurrentMap = HeaderMap();
    MapPropertiesDialog dialog(&frmVelmar());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Map Properties");
    EXPECT_EQ(In<QLineEdit>(dialog, "txtName").text(), QStringLiteral("Dale"));
    EXPECT_EQ(In<QLineEdit>(dialog, "txtDown").text(), QStringLiteral("-3"));
    EXPECT_EQ(In<QLineEdit>(dialog, "txtLeft").text(), QStringLiteral(" 999"));
    EXPECT_EQ(In<QLineEdit>(dialog, "txtBootX").text(), QStringLiteral(" 15"));
    EXPECT_EQ(In<QComboBox>(dialog, "cmbMoral").currentText(), QStringLiteral("Safe Zone"));
    EXPECT_EQ(LabelText(dialog, "lblMusic"), QStringLiteral(" 5"));
    auto& shops = In<QComboBox>(dialog, "cmbShop");
    // The list holds "No Shop" and then shops 1 to 255, so a row's index is the shop's number. A
    // shop without a name still has its row, which keeps the later rows in step.
    EXPECT_EQ(shops.count(), 256);
    EXPECT_EQ(shops.itemText(0), QStringLiteral("No Shop"));
    EXPECT_EQ(shops.currentText(), QStringLiteral("7: Armoury"));
    EXPECT_EQ(shops.itemText(8), QStringLiteral("8: "));
    // The boxes are counted from 0 and the record's slots from 1: cmbNpc(0) shows Npc[1] and
    // cmbNpc(4) shows Npc[5].
    EXPECT_EQ(In<QComboBox>(dialog, "cmbNpc(0)").currentIndex(), 1);
    EXPECT_EQ(In<QComboBox>(dialog, "cmbNpc(1)").currentText(), QStringLiteral("No NPC"));
    EXPECT_EQ(In<QComboBox>(dialog, "cmbNpc(4)").currentText(), QStringLiteral("255: Rat"));
    // Ok with nothing edited sends every shown value back through its control, so a field that is
    // shown but misread on storing would fail the comparison.
    Finish(dialog, true);
    MapRecord expected = HeaderMap();
    expected.Name = "Dale";  // stored as shown: trimmed
    EXPECT_EQ(CurrentMap, expected);
}

TEST_F(MapEditorTest, MapPropertiesOkStoresTheControlsAndCancelNothing) {
    for (const bool ok : {false, true}) {
        CurrentMap = HeaderMap();
        MapPropertiesDialog dialog(&frmVelmar());
        // 25 letters are typed and the first 20, a to t, are kept.
        TypeInto(dialog, "txtName", QStringLiteral("abcdefghijklmnopqrstuvwxy"));
        // A number is read from the start of the text: "12abc" gives 12, "abc" gives 0 and "2.5"
        // gives 2.
        TypeInto(dialog, "txtUp", QStringLiteral("12abc"));
        TypeInto(dialog, "txtDown", QStringLiteral("abc"));
        TypeInto(dialog, "txtLeft", QStringLiteral("2.5"));
        TypeInto(dialog, "txtRight", QStringLiteral("40000"));  // beyond the field: kept
        TypeInto(dialog, "txtBootMap", QStringLiteral("-32768"));
        TypeInto(dialog, "txtBootX", QStringLiteral("255"));
        TypeInto(dialog, "txtBootY", QStringLiteral("256"));  // beyond a byte: kept
        In<QComboBox>(dialog, "cmbMoral").setCurrentIndex(0);
        SetBar(dialog, "scrlMusic", 255);
        In<QComboBox>(dialog, "cmbShop").setCurrentIndex(0);
        In<QComboBox>(dialog, "cmbNpc(2)").setCurrentIndex(40);
        Finish(dialog, ok);
        MapRecord expected = HeaderMap();
        // Right and BootY are not listed because 40000 exceeds a signed 16-bit field and 256
        // exceeds a byte. They stay at 0 and 11, while -32768 and 255 just fit and are stored.
        if (ok) {
            expected.Name = "abcdefghijklmnopqrst";
            expected.Up = 12;
            expected.Down = 0;
            expected.Left = 2;
            expected.BootMap = -32768;
            expected.BootX = 255;
            expected.Moral = MapMoralNone;
            expected.Music = 255;
            expected.Shop = 0;
            expected.Npc[3] = 40;
        }
        EXPECT_EQ(CurrentMap, expected) << ok;
    }
}

TEST_F(MapEditorTest, AnUnknownMoralShowsNoChoiceAndIsKept) {
    CurrentMap.Moral = 5;
    MapPropertiesDialog dialog(&frmVelmar());
    // Index -1 is how a combo box reports no selection. Ok must leave the stored 5 alone in that
    // case and not write the index.
    EXPECT_EQ(In<QComboBox>(dialog, "cmbMoral").currentIndex(), -1);
    Finish(dialog, true);
    EXPECT_EQ(CurrentMap.Moral, 5);
}

}  // namespace
