// The name and password screens' common layout.
#include "client/screens/credentials_window.h"

#include <QLabel>

#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

namespace {

// Lays out the shared name and password form from a CredentialsScreen record. A running y places
// the prompt and the two rows from the top down, while the buttons hang from the panel's bottom
// edge. The buttons are left unconnected here; each derived screen connects them in its
// constructor.
constexpr int LineHeight = 18;
constexpr int RowHeight = 24;

}  // namespace

CredentialsWindow::CredentialsWindow(const CredentialsScreen& screen)
    : AccountWindow(screen.ObjectName, screen.Caption, screen.ArtFile, AccountScreenSize) {
    AddHeading(screen.Heading);
    const int left = AccountScreenPanel.left() + 20;
    const int width = AccountScreenPanel.width() - 40;
    int y = AccountHeadingRuleY + 16;
    // The height comes from PromptLines, not from the text, so the count must match the wrapped
    // prompt. Two lines give 36 pixels, and the name row starts 54 below the prompt's top.
    AddCaption(screen.Prompt, QRect(left, y, width, LineHeight * screen.PromptLines));
    y += LineHeight * screen.PromptLines + 18;

    const int captionWidth = 80;
    AddCaption("Name", QRect(left, y, captionWidth, RowHeight));
    txtName = AddTextBox("txtName", QRect(left + captionWidth, y, width - captionWidth, RowHeight));
    y += RowHeight + 12;
    AddCaption("Password", QRect(left, y, captionWidth, RowHeight));
    txtPassword =
        AddTextBox("txtPassword", QRect(left + captionWidth, y, width - captionWidth, RowHeight),
                   QLineEdit::Password);

    const int buttonTop = AccountScreenPanel.bottom() - 50;
    const int half = width / 2;
    actionButton_ =
        AddButton(screen.ActionName, screen.ActionCaption, QRect(left, buttonTop, half, 30));
    cancelButton_ = AddButton("lblCancel", "Cancel", QRect(left + half, buttonTop, half, 30));
}
