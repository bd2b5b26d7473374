// Target search. Not handled yet.
#include "server/logic/target_search.h"

void HandleSearch(int, Long, Long) {}
