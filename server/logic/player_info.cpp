// Player information requests. Not handled yet.
#include "server/logic/player_info.h"

void HandlePlayerInfoRequest(int, std::string_view) {}
void HandleWhosOnline(int) {}
