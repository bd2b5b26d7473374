// Handlers of the catalogue messages: the item, NPC, shop and spell entries the server sends, and
// the openers of the catalogue editors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/messages/message_fields.h"

void HandleUpdateItem(const MessageFields& fields);
void HandleEditItem(const MessageFields& fields);
void HandleUpdateNpc(const MessageFields& fields);
void HandleEditNpc(const MessageFields& fields);
void HandleUpdateShop(const MessageFields& fields);
void HandleEditShop(const MessageFields& fields);
void HandleUpdateSpell(const MessageFields& fields);
void HandleEditSpell(const MessageFields& fields);
void HandleItemEditor(const MessageFields& fields);
void HandleNpcEditor(const MessageFields& fields);
void HandleShopEditor(const MessageFields& fields);
void HandleSpellEditor(const MessageFields& fields);

enum class Catalogue { Items, Npcs, Shops, Spells };

// An entry as the catalogue lists show it: the number, ": " and the trimmed name.
std::string CatalogueListEntry(int number, std::string_view name);
// The 255 entries of the catalogue's index list, entry 1 first.
std::vector<std::string> CatalogueIndexLines(Catalogue catalogue);
