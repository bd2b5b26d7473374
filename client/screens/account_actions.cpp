// The account screens' buttons.
#include "client/screens/account_actions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "client/client_startup.h"
#include "client/client_windows.h"
#include "client/link/server_link.h"
#include "client/screens/chars_window.h"
#include "client/screens/credits_window.h"
#include "client/screens/delete_account_window.h"
#include "client/screens/login_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/menu_requests.h"
#include "client/screens/new_account_window.h"
#include "client/screens/new_char_window.h"
#include "client/view/message_boxes.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/fixed_text.h"

namespace {

// Turns the button clicks of the menu, account and character screens into window switches or menu
// requests. Plain navigation shows the target window and hides the one left behind. Where an
// action needs filled boxes or a confirmation, that test comes before RunMenuRequest, which does
// the connecting and sending. Input that fails a test leaves the screen open and sends nothing.
constexpr char DeleteAccountQuestion[] =
    "You are on the path for a character deletion, are you sure you want to go through with this?";
constexpr char DeleteCharQuestion[] = "Are you sure you wish to delete this character?";
constexpr char HighAsciiNameText[] =
    "You cannot use high ascii chars in your name, please reenter.";

bool BoxBlank(const QLineEdit& box) {
    return TrimBlanks(BoxText(box)).empty();
}

bool CredentialsGiven(const CredentialsWindow& screen) {
    return !BoxBlank(*screen.txtPassword) && !BoxBlank(*screen.txtName);
}

// Shows the new screen before hiding the menu, so that a window stays visible throughout the
// switch; ReturnToMainMenu keeps the same order on the way back.
void MoveFromMainMenu(QWidget& screen) {
    screen.show();
    frmMainMenu().hide();
}

}  // namespace

void OnMainMenuLogin() {
    MoveFromMainMenu(frmLogin());
}

void OnMainMenuNewAccount() {
    MoveFromMainMenu(frmNewAccount());
}

void OnMainMenuDeleteAccount() {
    if (AskYesNo(DeleteAccountQuestion)) {
        MoveFromMainMenu(frmDeleteAccount());
    }
}

void OnMainMenuCredits() {
    MoveFromMainMenu(frmCredits());
}

void OnMainMenuCancel() {
    ShutdownClient();
}

void ReturnToMainMenu(QWidget& screen) {
    frmMainMenu().show();
    screen.hide();
}

void OnLoginConnect() {
    if (CredentialsGiven(frmLogin())) {
        RunMenuRequest(MenuLogin);
    }
}

void OnNewAccountConnect() {
    NewAccountWindow& screen = frmNewAccount();
    // The blank test comes first, so empty boxes end the click silently; only a filled form can
    // reach NameCheckPasses and its message box.
    if (CredentialsGiven(screen) && NameCheckPasses(*screen.txtName)) {
        RunMenuRequest(MenuNewAccount);
    }
}

void OnDeleteAccountConfirm() {
    if (CredentialsGiven(frmDeleteAccount())) {
        RunMenuRequest(MenuDeleteAccount);
    }
}

void OnCharsUseChar() {
    RunMenuRequest(MenuUseCharacter);
}

void OnCharsNewChar() {
    RunMenuRequest(MenuGetClasses);
}

void OnCharsDeleteChar() {
    if (AskYesNo(DeleteCharQuestion)) {
        RunMenuRequest(MenuDeleteCharacter);
    }
}

void OnCharsCancel() {
    CloseServerLink();
    HideAccountScreens();
    // Shown after HideAccountScreens, so that call cannot take the login screen away again.
    frmLogin().show();
    frmChars().hide();
}

// The list position serves directly as the class number, so the combo box must list the classes in
// the order of their numbers in Classes.
void OnNewCharClassClick(int listIndex) {
    ShowClassValues(listIndex);
}

void ShowClassValues(int classNum) {
    // A number without an entry, such as one from a combo box with no current line, leaves the
    // labels as they were.
    if (!Classes.Contains(classNum)) {
        return;
    }
    const ClassEntry& entry = Classes[classNum];
    NewCharWindow& screen = frmNewChar();
    screen.lblHP->setText(QString::number(entry.HP));
    screen.lblMP->setText(QString::number(entry.MP));
    screen.lblSP->setText(QString::number(entry.SP));
    screen.lblSTR->setText(QString::number(entry.STR));
    screen.lblDEF->setText(QString::number(entry.DEF));
    screen.lblSPEED->setText(QString::number(entry.SPEED));
    screen.lblMAGI->setText(QString::number(entry.MAGI));
}

void OnNewCharAddChar() {
    NewCharWindow& screen = frmNewChar();
    if (!BoxBlank(*screen.txtName) && NameCheckPasses(*screen.txtName)) {
        RunMenuRequest(MenuAddCharacter);
    }
}

void OnNewCharCancel() {
    frmChars().show();
    frmNewChar().hide();
}

void OnStatusKeyPress(int charCode) {
    if (charCode == EscapeCharCode) {
        ShutdownClient();
    }
}

bool NameCheckPasses(QLineEdit& nameBox) {
    // Tested on the box's own characters: one beyond Latin-1 would read as "?" once converted.
    QString name = nameBox.text();
    // Only spaces are stripped, and only from this copy; the box keeps its text. A name of spaces
    // alone shrinks to nothing and passes, which is why the callers test for blanks first.
    while (name.startsWith(QLatin1Char(' '))) {
        name.remove(0, 1);
    }
    while (name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
    }
    for (const QChar c : name) {
        // For example "~" (126) passes, while a tab (9) or "é" (233) fails. Characters outside the
        // 16-bit range are stored as two units far above 126, so they fail too.
        if (c.unicode() < 32 || c.unicode() > 126) {
            ShowMessageBox(HighAsciiNameText);
            nameBox.clear();
            return false;
        }
    }
    return true;
}
