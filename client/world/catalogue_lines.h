// The catalogues as their lists show them: one line an entry, its number and its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class Catalogue { Items, Npcs, Shops, Spells };

// An entry as the catalogue lists show it: the number, ": " and the trimmed name.
std::string CatalogueListEntry(int number, std::string_view name);
// The 255 entries of the catalogue's index list, entry 1 first.
std::vector<std::string> CatalogueIndexLines(Catalogue catalogue);
