// What the game window, chat line and dialog tests share: a link to a scripted server whose
// received bytes a case reads back, and a watcher that acts on each modal dialog that opens and
// then closes it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/support/scripted_server.h"
#include "client/support/shown_bytes.h"
#include "screen_fixture.h"

// Each modal dialog that opens is seen once: its name is recorded, act runs on it, and when it
// is still open afterwards it is closed, unless act left it open with LeaveOpen. act may click
// the dialog's own controls.
class DialogWatch {
  public:
    explicit DialogWatch(std::function<void(QDialog&)> act = {}) : act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    const std::vector<std::string>& Seen() const { return seen_; }
    // Called from act: the dialog stays open for what act scheduled on it.
    static void LeaveOpen(QDialog& dialog) { dialog.setProperty(LeaveOpenProperty, true); }

  private:
    static constexpr char LeaveOpenProperty[] = "leaveOpenForTest";

    void Look() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() ||
            std::find(looked_.begin(), looked_.end(), dialog) != looked_.end()) {
            return;
        }
        looked_.emplace_back(dialog);
        seen_.push_back(dialog->objectName().toStdString());
        if (act_) {
            act_(*dialog);
        }
        if (dialog->isVisible() && !dialog->property(LeaveOpenProperty).toBool()) {
            dialog->reject();
        }
    }

    std::function<void(QDialog&)> act_;
    QTimer timer_;
    std::vector<QPointer<QDialog>> looked_;  // each dialog once, while it lives
    std::vector<std::string> seen_;
};

// A player in slot 3 whose link stands to a scripted server.
struct LinkedGameTest : ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        PrepareServerLink("127.0.0.1", server.Port());
        ASSERT_TRUE(OpenServerLink());
        ASSERT_TRUE(server.WaitForPeer());
        LocalPlayerIndex = 3;
        for (ItemEntry& item : Items) {
            item = ItemEntry{};
        }
        for (ShopEntry& shop : Shops) {
            shop = ShopEntry{};
        }
    }

    // What reached the server since the last call, up to a marker request sent now.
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
};
