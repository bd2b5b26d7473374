// Tavrin, the game client. The screens come with a later step; for now it reads its settings,
// prepares the link and shows an empty main window.
#include <QApplication>
#include <QMainWindow>

#include "client/game/client_settings.h"
#include "client/game/server_link.h"
#include "common/game_constants.h"
#include "common/program_folder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetProgramFolder(ExecutableFolder());
    LoadClientSettings(ClientSettingsPath());
    PrepareServerLink();
    QMainWindow window;
    window.setWindowTitle(QString::fromLatin1(ProductName));
    window.show();
    return app.exec();
}
