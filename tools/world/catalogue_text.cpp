// Catalogue texts through the server's own entry readers and writers.
#include "tools/world/catalogue_text.h"

#include <vector>

#include "common/atomic_file.h"
#include "common/fixed_text.h"
#include "common/ini_file.h"
#include "server/world/catalogue_files.h"

namespace {

// Builds a new document from nothing but what the put function writes for entries 1 to 255, so
// anything in the text that the read function passes over is absent from the result. Each number
// gets its own Entry, so values of one entry cannot carry over into the next.
template <typename Entry>
IniDocument RoundTrip(const IniDocument& text, void (*read)(const IniDocument&, int, Entry&),
                      void (*put)(IniDocument&, int, const Entry&)) {
    IniDocument file;
    for (int number = 1; number <= 255; ++number) {
        Entry entry;
        read(text, number, entry);
        put(file, number, entry);
    }
    return file;
}

IniDocument FileDocument(Catalogue catalogue, const IniDocument& text) {
    switch (catalogue) {
        case Catalogue::Items:
            return RoundTrip<ItemEntry>(text, ReadItemEntry, PutItemEntry);
        case Catalogue::Npcs:
            return RoundTrip<NpcEntry>(text, ReadNpcEntry, PutNpcEntry);
        case Catalogue::Shops:
            return RoundTrip<ShopEntry>(text, ReadShopEntry, PutShopEntry);
        case Catalogue::Spells:
            return RoundTrip<SpellEntry>(text, ReadSpellEntry, PutSpellEntry);
    }
    // Reached only by a value outside the four enumerators. With no default label, a compiler that
    // warns about switches can point out a catalogue added later.
    return {};
}

}  // namespace

const char* CatalogueFileName(Catalogue catalogue) {
    switch (catalogue) {
        case Catalogue::Items:
            return "items.ini";
        case Catalogue::Npcs:
            return "npcs.ini";
        case Catalogue::Shops:
            return "shops.ini";
        case Catalogue::Spells:
            return "spells.ini";
    }
    return "";
}

std::optional<std::string> CatalogueFileFromText(Catalogue catalogue, std::string_view text,
                                                 std::string& error) {
    const IniDocument file = FileDocument(catalogue, IniDocument::Parse(text));
    // Every key of the text must read back from the file as it was written.
    std::string section;
    // The raw lines are walked again, not the parsed document, so an error can give its line
    // number. Skipped lines count too.
    int lineNumber = 0;
    for (std::string_view line : TextLines(text)) {
        ++lineNumber;
        const std::string content = TrimBlanks(line);
        if (content.empty() || content.front() == ';') {
            continue;
        }
        if (content.front() == '[') {
            // For "[ITEM1]" the bracket is found at 6, so 5 characters are taken from position 1.
            section = TrimBlanks(content.substr(1, content.find(']') - 1));
            continue;
        }
        const std::size_t equals = content.find('=');
        const std::string key = TrimBlanks(content.substr(0, equals));
        // Without the test for npos, equals + 1 would wrap to 0 and the whole line would become
        // the value.
        const std::string value =
            equals == std::string::npos ? std::string() : TrimBlanks(content.substr(equals + 1));
        // The comparison is on text, so a number spelled otherwise than the writer spells it fails
        // too. A key given twice in a section with different values fails on at least one of its
        // lines.
        if (section.empty() || equals == std::string::npos || file.Get(section, key) != value) {
            error = "line " + std::to_string(lineNumber) + ": [" + section + "] " +
                    std::string(line) + " does not read back as written";
            return std::nullopt;
        }
    }
    return file.Text();
}
