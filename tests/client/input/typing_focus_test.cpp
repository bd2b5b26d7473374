// Typing into the game window wherever its focus has gone: after each way the focus can move
// (panels and their lists, a dialog closing, a click on the chat log or the view, the map editor
// opening and closing, the window losing and regaining the focus), a typed line reaches the chat
// line, survives the next frame, and Enter says it on the map.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWindow>
#include <functional>
#include <string>

#include "client/client_startup.h"
#include "client/editors/map_editor.h"
#include "client/input/chat_line.h"
#include "client/support/dialog_fixture.h"
#include "client/view/frame_loop.h"
#include "client/view/game_window.h"

namespace {

struct TypingFocus : LinkedGameTest {
    void SetUp() override {
        LinkedGameTest::SetUp();
        Items[1].Name = "Gold";
        Items[1].Type = ItemTypeCurrency;
        KnownPlayer& player = KnownPlayers[3];
        player.Name = "Wren";
        player.Map = 1;
        player.Access = AccessGameMaster;
        player.Inv[1] = InventorySlot{1, 100, 0};
        GameRunning = true;
        EnterGameScreen();
        frmVelmar().setFixedWidth(MapEditorWindowWidth);  // room for the editor's panel
        Activate(frmVelmar());
    }

    static void Activate(QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A click on the line of the list, as the player's mouse makes it.
    static void ClickLine(QListWidget& list, int row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(row)).center());
    }

    // Bag, then a click on the line of the inventory.
    static void ClickBagLine(int row) {
        Click(*frmVelmar().picGUI, "picInventory");
        ClickLine(*frmVelmar().lstInv, row);
    }

    // Keys as the keyboard sends them: to the game window, which hands them to its focus.
    static void TypeIntoWindow(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(frmVelmar().windowHandle(), c.toLatin1());
        }
    }
    static void PressEnter() { QTest::keyClick(frmVelmar().windowHandle(), Qt::Key_Return); }

    void AnswerSpells() {
        std::string spells = "spells";
        spells += FieldSeparator;
        for (int slot = 1; slot <= SpellSlotCount; ++slot) {
            spells += std::string("0") + FieldSeparator;
        }
        server.Write(spells + PacketTerminator);
        ASSERT_TRUE(QTest::qWaitFor([] { return frmVelmar().picPlayerSpells->isVisible(); }));
    }

    static QWidget& EditorControl(const char* name) {
        return *MapEditorPanel().findChild<QWidget*>(QString::fromLatin1(name));
    }
};

struct FocusPath {
    const char* name;
    std::function<void(TypingFocus&)> walk;
    QString typed = QStringLiteral("abc");
};

TEST_F(TypingFocus, ATypedLineReachesTheChatLineAndIsSaidWhereverTheFocusWent) {
    GameWindow& window = frmVelmar();
    DialogWatch closeEachDialog;
    const FocusPath paths[] = {
        {"the chat line", [](TypingFocus&) {}},
        {"a click on the view",
         [&](TypingFocus&) {
             QTest::mouseClick(window.picScreen, Qt::LeftButton, {}, {40, 40});
         }},
        {"Bag, a line, Cancel",
         [&](TypingFocus&) {
             ClickBagLine(2);
             Click(*window.picInv, "lblCancel");
         }},
        {"Bag, a line, the panel left open", [&](TypingFocus&) { ClickBagLine(4); }},
        {"Magic, a line, Cancel",
         [&](TypingFocus& test) {
             Click(*window.picGUI, "picSpells");
             test.AnswerSpells();
             ClickLine(*window.lstSpells, 1);
             Click(*window.picPlayerSpells, "lblSpellsCancel");
         }},
        {"the drop dialog closing",
         [&](TypingFocus&) {
             ClickBagLine(0);
             Click(*window.picInv, "lblDropItem");
             Click(*window.picInv, "lblCancel");
         }},
        {"Bag, a line, the training dialog closing",
         [&](TypingFocus&) {
             ClickBagLine(1);
             Click(*window.picGUI, "picTrain");
         }},
        {"a click on the chat log",
         [&](TypingFocus&) { QTest::mouseClick(window.txtChat->viewport(), Qt::LeftButton); }},
        {"the map editor open, an option clicked",
         [](TypingFocus&) {
             Dispatch({"editmap"});
             QTest::mouseClick(&EditorControl("optAttribs"), Qt::LeftButton);
             QTest::mouseClick(&EditorControl("optLayers"), Qt::LeftButton);
         },
         // A blank typed on a focused option must not click it.
         QStringLiteral("a b")},
        {"the map editor closed by Cancel",
         [](TypingFocus&) {
             Dispatch({"editmap"});
             QTest::mouseClick(&EditorControl("optAttribs"), Qt::LeftButton);
             QTest::mouseClick(&EditorControl("cmdCancel"), Qt::LeftButton);
         }},
        {"the map editor closed by Send",
         [](TypingFocus&) {
             Dispatch({"editmap"});
             QTest::mouseClick(&EditorControl("scrlPicture"), Qt::LeftButton);
             QTest::mouseClick(&EditorControl("cmdSend"), Qt::LeftButton);
         }},
        {"a click on the chat log, the window losing and regaining the focus",
         [&](TypingFocus&) {
             QTest::mouseClick(window.txtChat->viewport(), Qt::LeftButton);
             QWidget other;
             other.show();
             Activate(other);
             Activate(window);
         }},
    };
    for (const FocusPath& path : paths) {
        Activate(window);
        window.txtMyChat->setFocus();
        path.walk(*this);
        QApplication::processEvents();
        RunFrame();
        // Where the window's keys now go (a closed dialog leaves the window inactive here, with
        // no window manager to hand it back the focus, but its keys still go to that control).
        const QWidget* focus = window.focusWidget();
        SCOPED_TRACE(std::string(path.name) + ", focus on " +
                     (focus != nullptr ? focus->objectName().toStdString() : "nothing"));
        SentSoFar();  // what the path itself asked for

        TypeIntoWindow(path.typed);
        RunFrame();
        EXPECT_EQ(window.txtMyChat->text(), path.typed);
        EXPECT_EQ(ChatInput, path.typed.toStdString());
        PressEnter();
        EXPECT_EQ(SentSoFar(), W("saymsg|" + path.typed.toStdString() + "|"));
        EXPECT_EQ(window.txtMyChat->text(), QString());
    }
    // The blank typed on the focused Layers option left the mode as it was.
    EXPECT_TRUE(static_cast<QRadioButton&>(EditorControl("optAttribs")).isChecked());
}

// With the focus away from the chat line, Backspace still edits it and the arrows still walk.
TEST_F(TypingFocus, BackspaceAndTheArrowsWorkWithTheFocusOnTheView) {
    GameWindow& window = frmVelmar();
    ClickBagLine(2);
    Click(*window.picInv, "lblCancel");
    ASSERT_EQ(QApplication::focusWidget(), window.picScreen);
    TypeIntoWindow(QStringLiteral("abx"));
    QTest::keyClick(window.windowHandle(), Qt::Key_Backspace);
    TypeIntoWindow(QStringLiteral("c"));
    RunFrame();
    EXPECT_EQ(window.txtMyChat->text(), QStringLiteral("abc"));
    QTest::keyPress(window.windowHandle(), Qt::Key_Left);
    EXPECT_TRUE(HeldLeft);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Left);
    EXPECT_FALSE(HeldLeft);
    EXPECT_EQ(window.txtMyChat->text(), QStringLiteral("abc"));
}

}  // namespace
