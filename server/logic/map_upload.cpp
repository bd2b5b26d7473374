// Map upload. Not handled yet.
#include "server/logic/map_upload.h"

void HandleMapData(int, const std::vector<std::string>&) {}
