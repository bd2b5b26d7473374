// The delete account screen.
#include "client/screens/delete_account_window.h"

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

// Fills in the shared credentials form for deleting an account, with room for a two-line prompt.
// Confirming goes to OnDeleteAccountConfirm; Cancel only swaps windows, so the typed texts stay in
// the boxes.
DeleteAccountWindow::DeleteAccountWindow()
    : CredentialsWindow({"frmDeleteAccount", "Velmar Engine (Delete Account)", DeleteAccountArt,
                         "Delete Account",
                         "Enter a account name and password of the account you wish to delete.", 2,
                         "lblDelete", "Confirm Deletion"}) {
    connect(actionButton_, &ClickLabel::clicked, &OnDeleteAccountConfirm);
    connect(cancelButton_, &ClickLabel::clicked, [this] { ReturnToMainMenu(*this); });
}
