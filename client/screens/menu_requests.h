// The one step behind every account and character button: connect when needed, send one request
// and leave the next screen to the server's answer.
#pragma once

enum MenuRequest : int {
    MenuNewAccount = 0,
    MenuDeleteAccount = 1,
    MenuLogin = 2,
    MenuGetClasses = 4,
    MenuAddCharacter = 5,
    MenuDeleteCharacter = 6,
    MenuUseCharacter = 7,
};

// Shows the status window, hides the screen that asked, connects (the class list uses the link
// that the login left open) and sends the request from that screen's boxes. When no link stands
// afterwards, the main menu comes back with the server-down box. Any other kind does nothing.
void RunMenuRequest(int kind);
