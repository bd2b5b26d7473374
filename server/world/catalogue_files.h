// The catalogue files in data/ (classes, items, NPCs, shops, spells; one section per entry) and
// the message of the day, data/motd.ini.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini_file.h"
#include "server/world/load_progress.h"
#include "server/world/world.h"

// Classes: "MaxClasses" of "INIT" sizes the table 0..MaxClasses, which is made anew and cleared
// before classes 0 to MaxClasses are read. A missing file is first written from the table.
void LoadClassTable(const LoadProgress& progress = {});
// Entries 1 to 255; a missing file is first written from the table.
void LoadItemTable(const LoadProgress& progress = {});
void LoadNpcTable(const LoadProgress& progress = {});
void LoadShopTable(const LoadProgress& progress = {});
void LoadSpellTable(const LoadProgress& progress = {});

// When the file is missing: the whole-table writer. False when it is still missing afterwards.
bool EnsureClassFile();
bool EnsureItemFile();
bool EnsureNpcFile();
bool EnsureShopFile();
bool EnsureSpellFile();

// Classes 0 to MaxClasses (a class beyond the table is written blank); no "INIT" section.
bool WriteAllClasses();
// One entry's section, from the table; each reads and writes its file once.
bool WriteItemEntry(int item);
bool WriteNpcEntry(int npc);
bool WriteShopEntry(int shop);
bool WriteSpellEntry(int spell);
// Entries 1 to 255, in one write of the file.
bool WriteAllItems();
bool WriteAllNpcs();
bool WriteAllShops();
bool WriteAllSpells();

// The files of data/ that the server writes: the five catalogues and the message of the day.
std::vector<std::filesystem::path> DataFilePaths();

// "Msg" of "MOTD": the message of the day as it was typed.
std::string ReadMotd();
bool WriteMotd(std::string_view text);

// The same formats on a document in memory. The readers store only the values that read well
// and leave every other field as it was.
void ReadClassEntry(const IniDocument& document, int classNum, ClassEntry& entry);
void ReadItemEntry(const IniDocument& document, int item, ItemEntry& entry);
void ReadNpcEntry(const IniDocument& document, int npc, NpcEntry& entry);
void ReadShopEntry(const IniDocument& document, int shop, ShopEntry& entry);
void ReadSpellEntry(const IniDocument& document, int spell, SpellEntry& entry);
void PutClassEntry(IniDocument& document, int classNum, const ClassEntry& entry);
void PutItemEntry(IniDocument& document, int item, const ItemEntry& entry);
void PutNpcEntry(IniDocument& document, int npc, const NpcEntry& entry);
void PutShopEntry(IniDocument& document, int shop, const ShopEntry& entry);
void PutSpellEntry(IniDocument& document, int spell, const SpellEntry& entry);
