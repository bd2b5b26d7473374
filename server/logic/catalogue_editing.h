// The editors' requests: grant an editor, fetch an entry, save an entry.
#pragma once

#include "common/game_constants.h"
#include "server/logic/entry_edits.h"

// Takes the editors' requests: openers and fetches answer the sender alone, while a save changes
// the live entry, sends it out and writes it.
void HandleRequestEditMap(int slot);

void HandleRequestEditItem(int slot);
void HandleEditItem(int slot, Long itemNum);
// An edit may lack fields; those keep their old values in the entry.
void HandleSaveItem(int slot, Long itemNum, const ItemEdit& edit);

void HandleRequestEditNpc(int slot);
void HandleEditNpc(int slot, Long npcNum);
void HandleSaveNpc(int slot, Long npcNum, const NpcEdit& edit);

void HandleRequestEditShop(int slot);
void HandleEditShop(int slot, Long shopNum);
void HandleSaveShop(int slot, Long shopNum, const ShopEdit& edit);

void HandleRequestEditSpell(int slot);
void HandleEditSpell(int slot, Long spellNum);
void HandleSaveSpell(int slot, Long spellNum, const SpellEdit& edit);
