// Movement requests. Not handled yet.
#include "server/logic/movement.h"

void HandlePlayerMove(int, Long, Long) {}
void HandlePlayerDir(int, Long) {}
void HandleRequestNewMap(int, Long) {}
void HandleNeedMap(int, std::string_view) {}
