// Item requests. Not handled yet.
#include "server/logic/items.h"

void HandleUseItem(int, Long) {}
void HandleMapGetItem(int) {}
void HandleMapDropItem(int, Long, Long) {}
