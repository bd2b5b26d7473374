// Tavrin, the game client: reads its settings and starts at the main menu.
#include <QApplication>

#include "client/client_startup.h"
#include "client/world/client_settings.h"
#include "common/program_folder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetProgramFolder(ExecutableFolder());
    LoadClientSettings(ClientSettingsPath());
    StartClient();
    return app.exec();
}
