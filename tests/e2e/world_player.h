// A player taken into the world over the wire: logged in, its first character chosen, and the
// map check answered from the cache, so that its map transfer is done.
#pragma once

#include <string>

#include "e2e/account_world.h"

struct Player {
    GameClient client;
    std::string slot;
};

inline Player EnterWithFirstCharacter(const std::string& login, const std::string& password) {
    Player player{LoggedIn(login, password), ""};
    player.client.Send("usechar", {"1"});
    for (const Pieces& message : player.client.Until("INGAME")) {
        if (message.front() == "LOGINOK" && message.size() > 1) {
            player.slot = message[1];
        }
    }
    player.client.Send("needmap", {"no"});
    player.client.Until("MAPDONE");
    return player;
}
