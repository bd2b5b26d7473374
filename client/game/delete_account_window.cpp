// The delete account screen.
#include "client/game/delete_account_window.h"

#include "client/game/account_actions.h"
#include "client/game/click_label.h"
#include "client/game/screen_layout.h"

// Supplies the shared credentials window with the texts and art for deleting an account, then
// connects its two labels: one to the deletion handler, the other back to the main menu.
DeleteAccountWindow::DeleteAccountWindow()
    : CredentialsWindow({"frmDeleteAccount", "Velmar Engine (Delete Account)", DeleteAccountArt,
                         "Delete Account",
                         "Enter a account name and password of the account you wish to delete.", 2,
                         "lblDelete", "Confirm Deletion"}) {
    connect(actionButton_, &ClickLabel::clicked, &OnDeleteAccountConfirm);
    connect(cancelButton_, &ClickLabel::clicked, [this] { ReturnToMainMenu(*this); });
}
