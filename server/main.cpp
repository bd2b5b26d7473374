// Holdmar, the game server.
#include "server/connections/headless_server.h"

int main(int argc, char** argv) {
    return RunHoldmar(argc, argv);
}
