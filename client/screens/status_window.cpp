// The status window.
#include "client/screens/status_window.h"

#include <QKeyEvent>
#include <QLabel>

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/widget_text.h"

// Builds the window around one word-wrapped label, whose text is later replaced through
// ShowStatusText; that call makes the window if needed but does not show it.
StatusWindow::StatusWindow()
    : AccountWindow("frmSendGetData", "Velmar Engine", StatusArt, StatusScreenSize) {
    // Not shown in the task bar.
    setWindowFlag(Qt::Tool);
    lblStatus = AddValueLabel("lblStatus", "", StatusScreenPanel.adjusted(12, 8, -12, -8));
    lblStatus->setWordWrap(true);
}

void StatusWindow::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Escape is matched by key, ahead of the text test, so it is reported once; keys without text,
    // such as Shift, are not reported.
    if (event->key() == Qt::Key_Escape) {
        OnStatusKeyPress(EscapeCharCode);
    } else if (text.size() == 1) {
        OnStatusKeyPress(text.at(0).unicode());
    }
    AccountWindow::keyPressEvent(event);
}

void ShowStatusText(std::string_view text) {
    frmSendGetData().lblStatus->setText(WidgetText(text));
}
