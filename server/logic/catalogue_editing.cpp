// Catalogue editing requests. Not handled yet.
#include "server/logic/catalogue_editing.h"

void HandleRequestEditMap(int) {}

void HandleRequestEditItem(int) {}
void HandleEditItem(int, Long) {}
void HandleSaveItem(int, Long, const ItemEdit&) {}

void HandleRequestEditNpc(int) {}
void HandleEditNpc(int, Long) {}
void HandleSaveNpc(int, Long, const NpcEdit&) {}

void HandleRequestEditShop(int) {}
void HandleEditShop(int, Long) {}
void HandleSaveShop(int, Long, const ShopEdit&) {}

void HandleRequestEditSpell(int) {}
void HandleEditSpell(int, Long) {}
void HandleSaveSpell(int, Long, const SpellEdit&) {}
