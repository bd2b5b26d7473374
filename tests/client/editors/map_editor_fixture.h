// What the map editor tests share: the view fixture's known sheets and empty map, the editor's
// values back at their start, and helpers that drive the mouse and the modal dialogs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "client/editors/map_editor.h"
#include "client/support/view_fixture.h"
#include "client/view/game_window.h"

struct MapEditorTest : ViewTest {
    void SetUp() override {
        ViewTest::SetUp();
        StagingMap = MapRecord{};
        PaletteTileX = 0;
        PaletteTileY = 0;
        EditorWarpMap = EditorWarpX = EditorWarpY = 0;
        EditorItemNum = EditorItemValue = 0;
        EditorKeyItem = EditorKeyTake = 0;
        EditorKeyOpenX = EditorKeyOpenY = 0;
        KnownPlayers[1].Map = 12;
    }

    static QWidget& View() { return *frmVelmar().picScreen; }
    static QWidget& Panel() { return MapEditorPanel(); }

    template <typename Control = QWidget>
    static Control& PanelControl(const char* name) {
        auto* control = Panel().findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    static void Press(const char* name) { PanelControl<QPushButton>(name).click(); }
    // Chooses an option as a click would, without opening its dialog.
    static void Choose(const char* name) { PanelControl<QRadioButton>(name).setChecked(true); }
    static void ChooseAttributes() { PanelControl<QRadioButton>("optAttribs").click(); }
};

// A press of the button at the first point, moves to the others holding it, and a release at the
// last, all sent to the widget as its own events.
inline void Drag(QWidget& widget, Qt::MouseButton button, const std::vector<QPoint>& path) {
    const auto send = [&widget](QEvent::Type type, QPoint at, Qt::MouseButton which,
                                Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), which, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, path.front(), button, button);
    for (std::size_t n = 1; n < path.size(); ++n) {
        send(QEvent::MouseMove, path[n], Qt::NoButton, button);
    }
    send(QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton);
}

inline void Click(QWidget& widget, Qt::MouseButton button, QPoint at) {
    Drag(widget, button, {at});
}

// Runs the action, which shows a modal dialog; once the dialog is up, work runs on it and then
// the button of that name is clicked. Returns the dialog's object name, empty when none showed.
inline QString WithModalDialog(const std::function<void()>& action,
                               const std::function<void(QDialog&)>& work, const char* button) {
    QString seen;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        timer.stop();
        seen = dialog->objectName();
        work(*dialog);
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    timer.start();
    action();
    return seen;
}
