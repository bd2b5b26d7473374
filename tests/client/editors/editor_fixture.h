// What the editor tests share: a link to a scripted server, a watcher that acts on an editor as
// soon as it shows modally, and the controls of a window by name.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "client/editors/catalogue_editors.h"
#include "client/support/screen_fixture.h"
#include "client/support/scripted_server.h"
#include "client/support/shown_bytes.h"
#include "client/view/drawing_surfaces.h"
#include "client/world/client_tables.h"

class EditorTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (auto& item : Items) {
            item = ItemEntry{};
        }
        for (auto& npc : Npcs) {
            npc = NpcEntry{};
        }
        for (auto& shop : Shops) {
            shop = ShopEntry{};
        }
        for (auto& spell : Spells) {
            spell = SpellEntry{};
        }
        ItemEditorOpen = NpcEditorOpen = ShopEditorOpen = SpellEditorOpen = false;
        EditedRecordIndex = 0;
        PrepareServerLink("127.0.0.1", server.Port());
        ASSERT_TRUE(OpenServerLink());
        ASSERT_TRUE(server.WaitForPeer());
    }

    void TearDown() override {
        watcher.stop();
        ScreenTest::TearDown();
    }

    // Runs act on the modal window of that name once it shows; a window that act leaves open is
    // cancelled, so that a failing test cannot hang.
    void WhenShown(const char* name, std::function<void(QDialog&)> act) {
        watcher.disconnect();
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [this, name, act] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (window == nullptr || !window->isVisible() ||
                window->objectName() != QString::fromLatin1(name)) {
                return;
            }
            watcher.stop();
            ++shown;
            act(*window);
            if (window->isVisible()) {
                ADD_FAILURE() << name << " left open";
                window->reject();
            }
        });
        watcher.start();
    }

    // What reached the server since it was last asked, up to a marker sent now.
    std::string SentSoFar() {
        const std::string marker = W("marker|");
        SendToServer(marker);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.Received().ends_with(marker); }, 2000));
        std::string sent = server.Received();
        sent.resize(sent.size() - std::min(sent.size(), marker.size()));
        server.ClearReceived();
        return sent;
    }

    ScriptedServer server;
    QTimer watcher;
    int shown = 0;
};

template <typename Control>
Control& Find(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
        static Control* const stand_in = new Control;  // lets the test go on to its end
        return *stand_in;
    }
    return *control;
}

inline std::string TextOf(QWidget& window, const char* name) {
    if (auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(name))) {
        return box->text().toStdString();
    }
    return Find<QLabel>(window, name).text().toStdString();
}

inline void Press(QWidget& window, const char* name) {
    Find<QPushButton>(window, name).click();
}

// Picks a list position as the user would, so that the list's reactions run.
inline void Choose(QWidget& window, const char* name, int position) {
    auto& list = Find<QComboBox>(window, name);
    list.setCurrentIndex(position);
    Q_EMIT list.activated(position);
}

inline void SetBox(QWidget& window, const char* name, const char* text) {
    Find<QLineEdit>(window, name).setText(QString::fromLatin1(text));
}

// Writes the window's picture as <objectName>.png under the build's screenshots folder.
inline void Snap(QWidget& window) {
    QApplication::processEvents();
    const QString folder = QString::fromStdString((BuildFolder() / "screenshots").string());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + "/" + window.objectName() + ".png"));
}
