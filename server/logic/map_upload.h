// An administrator's upload of the map the character stands on.
#pragma once

#include <string>
#include <vector>

// pieces: the whole request as split, piece 0 the name, then the fields of "MAPDATA".
void HandleMapData(int slot, const std::vector<std::string>& pieces);
