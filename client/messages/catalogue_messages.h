// Handlers of the catalogue messages: the item, NPC, shop and spell entries the server sends, and
// the openers of the catalogue editors.
#pragma once

#include "client/messages/message_fields.h"
#include "client/world/catalogue_lines.h"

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
