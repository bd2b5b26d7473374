// The catalogue list lines.
#include "client/world/catalogue_lines.h"

#include "client/world/client_tables.h"
#include "common/fixed_text.h"

namespace {

// Turns a catalogue table into numbered text lines. CatalogueIndexLines picks the table and
// IndexLines formats its entries through CatalogueListEntry; entry n lands at position n - 1 of
// the result.
template <typename Table>
std::vector<std::string> IndexLines(const Table& table) {
    std::vector<std::string> lines;
    for (int n = 1; n <= ItemCount; ++n) {
        lines.push_back(CatalogueListEntry(n, table[n].Name.Trimmed()));
    }
    return lines;
}

}  // namespace

// Only the name is trimmed: 7 with " Sword " gives "7: Sword", and a blank name leaves "7: ".
std::string CatalogueListEntry(int number, std::string_view name) {
    return std::to_string(number) + ": " + TrimBlanks(name);
}

std::vector<std::string> CatalogueIndexLines(Catalogue catalogue) {
    switch (catalogue) {
        case Catalogue::Items:
            return IndexLines(Items);
        case Catalogue::Npcs:
            return IndexLines(Npcs);
        case Catalogue::Shops:
            return IndexLines(Shops);
        case Catalogue::Spells:
            return IndexLines(Spells);
    }
    // Reached only by a value outside the enumeration.
    return {};
}
