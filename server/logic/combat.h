// Close combat.
#pragma once

void HandleAttack(int slot);
