// The credits screen.
#include "client/screens/credits_window.h"

#include <QLabel>

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

namespace {

// Shows the credits as one centred caption above a Cancel button that leads back to the main menu.
// The caption is a single label, so the line breaks here are its layout, and all nine lines must
// fit its 180 pixels.
constexpr char CreditLines[] =
    "Velmar Engine\n"
    "made by The Velmar team\n"
    "\n"
    "Server, client, screens and tools:\n"
    "The Velmar team\n"
    "\n"
    "Every picture is painted by our own code.\n"
    "\n"
    "Thank you for playing!";

}  // namespace

CreditsWindow::CreditsWindow()
    : AccountWindow("frmCredits", "Velmar Engine (Credits)", CreditsArt, AccountScreenSize) {
    AddHeading("Credits");
    const int left = AccountScreenPanel.left() + 20;
    const int width = AccountScreenPanel.width() - 40;
    AddCaption(CreditLines, QRect(left, AccountHeadingRuleY + 14, width, 180), Qt::AlignHCenter);
    // The button is a child of the window the lambda captures, so it cannot outlive it.
    connect(
        AddButton("lblCancel", "Cancel", QRect(left, AccountScreenPanel.bottom() - 50, width, 30)),
        &ClickLabel::clicked, [this] { ReturnToMainMenu(*this); });
}
