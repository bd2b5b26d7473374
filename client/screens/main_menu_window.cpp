// The main menu.
#include "client/screens/main_menu_window.h"

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

// Builds the main menu as a column of full-width buttons, each connected to its OnMainMenu
// function. The four that lead to other screens stand 40 pixels apart, from 104 to 224, which
// leaves gaps of 10 between buttons 30 high. Cancel is set apart at 280 and shuts the client down.
MainMenuWindow::MainMenuWindow()
    : AccountWindow("frmMainMenu", "Velmar Engine 2", MainMenuArt, AccountScreenSize) {
    AddHeading("Main Menu");
    const int left = AccountScreenPanel.left() + 20;
    const int width = AccountScreenPanel.width() - 40;
    connect(AddButton("lblLogin", "Login", QRect(left, 104, width, 30)), &ClickLabel::clicked,
            &OnMainMenuLogin);
    connect(AddButton("lblNewAccount", "New Account", QRect(left, 144, width, 30)),
            &ClickLabel::clicked, &OnMainMenuNewAccount);
    connect(AddButton("lblDeleteAccount", "Delete Account", QRect(left, 184, width, 30)),
            &ClickLabel::clicked, &OnMainMenuDeleteAccount);
    connect(AddButton("lblCredits", "Credits", QRect(left, 224, width, 30)), &ClickLabel::clicked,
            &OnMainMenuCredits);
    connect(AddButton("lblCancel", "Cancel", QRect(left, 280, width, 30)), &ClickLabel::clicked,
            &OnMainMenuCancel);
}
