// The client's windows: each is made, hidden, the first time it is asked for, and kept until the
// program ends.
#pragma once

class CharsWindow;
class CreditsWindow;
class DebugWindow;
class DeleteAccountWindow;
class GameWindow;
class LoginWindow;
class MainMenuWindow;
class NewAccountWindow;
class NewCharWindow;
class StatusWindow;

StatusWindow& frmSendGetData();
MainMenuWindow& frmMainMenu();
LoginWindow& frmLogin();
NewAccountWindow& frmNewAccount();
DeleteAccountWindow& frmDeleteAccount();
CreditsWindow& frmCredits();
CharsWindow& frmChars();
NewCharWindow& frmNewChar();
GameWindow& frmVelmar();
DebugWindow& frmDebug();

// Hides each account screen that is shown: the characters, credits, delete account, login, new
// account and new character screens.
void HideAccountScreens();

// Destroys every window made so far; the next request makes it afresh (tests start each case
// from new windows).
void UnloadClientWindows();
