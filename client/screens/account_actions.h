// What the buttons of the main menu and the account and character screens do.
#pragma once

class QLineEdit;
class QWidget;

inline constexpr int EscapeCharCode = 27;

void OnMainMenuLogin();
void OnMainMenuNewAccount();
// Asks first; only Yes leads to the delete account screen.
void OnMainMenuDeleteAccount();
void OnMainMenuCredits();
void OnMainMenuCancel();

// Cancel of the login, new account, delete account and credits screens.
void ReturnToMainMenu(QWidget& screen);

// The three name and password screens send only when both boxes hold more than blanks.
void OnLoginConnect();
void OnNewAccountConnect();
void OnDeleteAccountConfirm();

void OnCharsUseChar();
void OnCharsNewChar();
// Asks first; Yes deletes the character of the chosen line.
void OnCharsDeleteChar();
// Closes the link and goes back to the login screen.
void OnCharsCancel();

// The chosen class's starting values into the new character screen's labels.
void OnNewCharClassClick(int listIndex);
void ShowClassValues(int classNum);
void OnNewCharAddChar();
void OnNewCharCancel();

void OnStatusKeyPress(int charCode);

// Every character of the trimmed name must be a plain printable one (codes 32 to 126). Otherwise
// the player is told, the box is emptied and the check fails.
bool NameCheckPasses(QLineEdit& nameBox);
