// The server message dispatcher; the handlers come with the screens and the game view.
#include "client/game/message_dispatch.h"

void DispatchServerMessage(const std::string& message) {
    static_cast<void>(message);
}
