// The client's windows: each is made, hidden, the first time it is asked for, and kept until the
// program ends. Each window's header declares the routine that asks for it (frmVelmar and so on);
// they are defined here, where every window is made.
#pragma once

// Hides each account screen that is shown: the characters, credits, delete account, login, new
// account and new character screens.
void HideAccountScreens();

// Destroys every window made so far; the next request makes it afresh (tests start each case
// from new windows).
void UnloadClientWindows();
