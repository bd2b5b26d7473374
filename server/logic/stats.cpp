// Stat training and statistics. Not handled yet.
#include "server/logic/stats.h"

void UseStatPoint(int, Long) {}
void SendStatLines(int) {}
