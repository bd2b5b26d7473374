// What the four editors do alike: Escape is Cancel, and an entry number outside the catalogues
// (an index window never used) opens no editor.
#include <QPainter>

#include "editor_fixture.h"

namespace {

// Runs the same checks over all four editors by feeding each one the server message that opens it.
// An EditorCase ties a window name to its message and its open flag; each test sets
// EditedRecordIndex, arms WhenShown and only then dispatches, because the armed action has to
// close the modal window before the dispatch can return. The shown counter tells whether a window
// appeared.
struct EditorCase {
    const char* window;
    std::vector<std::string> message;  // the server's entry for number 3
    bool* flag;
};

std::vector<std::string> ShopWithEmptyTradeLines() {
    std::vector<std::string> fields = {"EDITSHOP", "3", "Inn", "Hi", "Bye", "0"};
    // Four zero fields for each trade line follow the six leading fields.
    fields.insert(fields.end(), 4 * TradeLineCount, "0");
    return fields;
}

// The order matters: the preview test takes the NPC message by its position, 1.
const std::vector<EditorCase>& EditorCases() {
    static const std::vector<EditorCase> cases = {
        {"frmItemEditor", {"EDITITEM", "3", "Gem", "1", "0", "0", "0", "0"}, &ItemEditorOpen},
        {"frmNpcEditor",
         {"EDITNPC", "3", "Rat", "", "1", "9", "0", "1", "1", "0", "0", "1", "1", "1", "1"},
         &NpcEditorOpen},
        {"frmShopEditor", ShopWithEmptyTradeLines(), &ShopEditorOpen},
        {"frmSpellEditor",
         {"EDITSPELL", "3", "Zap", "0", "1", "3", "5", "0", "0"},
         &SpellEditorOpen},
    };
    return cases;
}

void DispatchFields(const std::vector<std::string>& fields) {
    std::string message;
    for (const std::string& field : fields) {
        // The separator follows the last field too.
        message += field + FieldSeparator;
    }
    DispatchServerMessage(message);
}

using EveryEditor = EditorTest;

TEST_F(EveryEditor, EscapeIsCancel) {
    for (const EditorCase& editor : EditorCases()) {
        SCOPED_TRACE(editor.window);
        EditedRecordIndex = 3;
        *editor.flag = true;
        // The counter adds up over the loop, so it starts again for each editor.
        shown = 0;
        WhenShown(editor.window, [](QDialog& window) {
            EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
            SetBox(window, "txtName", "Changed");
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        DispatchFields(editor.message);
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(*editor.flag);
        EXPECT_EQ(SentSoFar(), "");
    }
    // The entry holds the name from the message, not the typed "Changed".
    EXPECT_EQ(Items[3].Name.Trimmed(), "Gem");
}

TEST_F(EveryEditor, AnEntryNumberOutsideTheCataloguesOpensNothing) {
    for (const EditorCase& editor : EditorCases()) {
        SCOPED_TRACE(editor.window);
        // The message still carries number 3; it is this index of 0 that lies outside the
        // catalogues.
        EditedRecordIndex = 0;
        shown = 0;
        WhenShown(editor.window, [](QDialog& window) { window.reject(); });
        DispatchFields(editor.message);
        // The watcher looks every 5 ms, so this wait gives it time to catch a window that opens
        // after the dispatch.
        QTest::qWait(20);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(SentSoFar(), "");
    }
}

// The NPC preview shows the standing frame facing down: the fourth column of the sprite's row.
TEST_F(EveryEditor, TheNpcPreviewShowsTheStandingFrameFacingDown) {
    QImage sheet(32 * 12, 32 * 4, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    // The painter is a temporary that ends with this statement, so it has finished with the sheet
    // before the sheet is copied. The green cell starts at x = 3 * 32 = 96 and y = 1 * 32 = 32,
    // the row of sprite 1.
    QPainter(&sheet).fillRect(96, 32, 32, 32, Qt::green);
    SpriteSheet = sheet;
    EditedRecordIndex = 3;
    WhenShown("frmNpcEditor", [](QDialog& window) {
        auto& picture = Find<QLabel>(window, "picSprite");
        // Checking two opposite corners shows that the whole cell was cut out, with no shift into
        // the black around it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage seen = picture.pixmap().toImage();
                return seen.size() == QSize(32, 32) &&
                       seen.pixel(0, 0) == QColor(Qt::green).rgb() &&
                       seen.pixel(31, 31) == QColor(Qt::green).rgb();
            },
            1000));
        Press(window, "cmdCancel");
    });
    DispatchFields(EditorCases()[1].message);  // sprite 1
    // The sheet is shared by the whole program, so it is emptied for later tests.
    SpriteSheet = QImage();
}

}  // namespace
