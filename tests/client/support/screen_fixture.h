// What the screen tests share: a fixture that starts every case from fresh windows and tables,
// a watcher that answers the message boxes, and helpers that drive controls by name.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/client_startup.h"
#include "client/client_windows.h"
#include "client/link/server_link.h"
#include "client/messages/message_dispatch.h"
#include "client/view/click_label.h"
#include "client/view/drawing_surfaces.h"
#include "client/view/frame_loop.h"
#include "client/world/client_settings.h"
#include "client/world/client_tables.h"
#include "common/program_folder.h"
#include "common/ticks.h"
#include "common/wire.h"

// A message box as the player saw it.
struct SeenBox {
    QString title;
    QString text;
    bool readyWhenAnswered = true;
};

// Watches for modal message boxes and answers each one: OK boxes with OK, Yes/No boxes with the
// answer set (Yes unless told).
class BoxAnswerer {
  public:
    BoxAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBox(); });
        timer_.start();
    }

    void AnswerYesNoWith(QMessageBox::StandardButton answer) { yesNoAnswer_ = answer; }
    // Leaves each box open until ready() holds, or at most holdMs.
    void AnswerOnlyWhen(std::function<bool()> ready, int holdMs = 2000) {
        ready_ = std::move(ready);
        holdMs_ = holdMs;
    }
    const std::vector<SeenBox>& Seen() const { return seen_; }
    bool WaitForBoxes(std::size_t count, int timeoutMs = 3000) {
        return QTest::qWaitFor([&] { return seen_.size() >= count; }, timeoutMs);
    }

  private:
    void AnswerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Answering hides the box at once, so a box still shown has not been answered yet.
        if (box == nullptr || !box->isVisible()) {
            openedAt_.invalidate();
            return;
        }
        if (!openedAt_.isValid()) {
            openedAt_.start();
        }
        const bool ready = !ready_ || ready_();
        if (!ready && openedAt_.elapsed() < holdMs_) {
            return;
        }
        openedAt_.invalidate();
        seen_.push_back({box->windowTitle(), box->text(), ready});
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (button == nullptr) {
            button = box->button(yesNoAnswer_);
        }
        if (button != nullptr) {
            button->click();
        }
    }

    QTimer timer_;
    QMessageBox::StandardButton yesNoAnswer_ = QMessageBox::Yes;
    std::function<bool()> ready_;
    int holdMs_ = 0;
    QElapsedTimer openedAt_;
    std::vector<SeenBox> seen_;
};

// The box a request gets when no link stands, with the web address the tests configure.
inline constexpr char ServerDownWebAddress[] = "www.velmar.example";
inline const QString ServerDownBoxText = QStringLiteral(
    "Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit "
    "www.velmar.example");

// The build folder; the test program lies in its tests/.
inline std::filesystem::path BuildFolder() {
    const char* build = std::getenv("VELMAR_BUILD_DIR");
    return build != nullptr ? std::filesystem::path(build) : ExecutableFolder().parent_path();
}

// The build's client folder, where the screens' pictures lie.
inline std::filesystem::path BuildClientFolder() {
    return BuildFolder() / "client";
}

// Every case starts from fresh windows and tables, with the program's end recorded instead of
// ending the test program.
struct ScreenTest : ::testing::Test {
    int programEnds = 0;

    void SetUp() override {
        SetProgramFolder(BuildClientFolder());
        SetProgramEnd([this] { ++programEnds; });
        UnloadClientWindows();
        for (KnownPlayer& player : KnownPlayers) {
            player = KnownPlayer{};
        }
        Classes = ClassTable{};
        MaxClasses = 0;
        LocalPlayerIndex = 0;
        CommandLineText.clear();
        WebAddress.clear();
    }

    void TearDown() override {
        StopFrameLoop();
        ReleaseDirectDraw();
        GameRunning = false;
        CloseServerLink();
        // The program's link goes with the case: what it cut and had not handed on yet would be
        // handled in the next case, as if that case's server had sent it.
        delete QCoreApplication::instance()->findChild<ServerLink*>(QString(),
                                                                    Qt::FindDirectChildrenOnly);
        UnloadClientWindows();
        SetProgramEnd({});
        SetTickSource({});
        QApplication::processEvents();
        // Whatever stays shown now would be the next case's, run in the same program.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(window->isVisible())
                << window->objectName().toStdString() << " is left shown after the windows' unload";
        }
    }
};

// The child control of that name; fails the test when the window has none.
template <typename Control = QWidget>
Control* ControlOf(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << window.objectName().toStdString() << " has no " << name;
    return control;
}

// Clicks the button (a caption that acts on a click) of that name.
inline void Click(QWidget& window, const char* name) {
    if (auto* button = ControlOf<ClickLabel>(window, name)) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Types into the box of that name, after emptying it.
inline void Type(QWidget& window, const char* name, const QString& text) {
    if (auto* box = ControlOf<QLineEdit>(window, name)) {
        box->clear();
        QTest::keyClicks(box, text);
    }
}

// Handles a message the server would send: name and fields, each followed by the separator.
inline std::string ServerMessage(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
        text += FieldSeparator;
    }
    return text;
}

inline void Dispatch(std::initializer_list<std::string> pieces) {
    DispatchServerMessage(ServerMessage(pieces));
}

// The same message framed for the wire.
inline std::string Framed(std::initializer_list<std::string> pieces) {
    return ServerMessage(pieces) + PacketTerminator;
}

inline std::vector<std::string> ListLines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row) {
        lines.push_back(list.item(row)->text().toStdString());
    }
    return lines;
}
