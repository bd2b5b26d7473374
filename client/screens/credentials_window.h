// The shape that frmLogin, frmNewAccount and frmDeleteAccount share: a prompt, a name box, a
// masked password box, the screen's action and Cancel.
#pragma once

#include "client/screens/account_window.h"

class ClickLabel;

struct CredentialsScreen {
    const char* ObjectName;
    const char* Caption;
    const char* ArtFile;
    const char* Heading;
    const char* Prompt;
    int PromptLines;
    const char* ActionName;  // the action button's control name and caption
    const char* ActionCaption;
};

class CredentialsWindow : public AccountWindow {
    Q_OBJECT

  public:
    explicit CredentialsWindow(const CredentialsScreen& screen);

    QLineEdit* txtName;
    QLineEdit* txtPassword;

  protected:
    ClickLabel* actionButton_;
    ClickLabel* cancelButton_;
};
