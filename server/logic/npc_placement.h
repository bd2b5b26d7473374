// Placing the live NPCs of a map.
#pragma once

void HandleMapRespawn(int slot);
