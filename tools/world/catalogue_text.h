// A catalogue written as text in the server's own INI format, holding only the entries in use,
// turned into the file the server itself writes: every entry read with the server's reader and
// written back with its writer, entries 1 to 255.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class Catalogue { Items, Npcs, Shops, Spells };

// The catalogue's file name in data/: "items.ini" and so on.
const char* CatalogueFileName(Catalogue catalogue);

// The bytes of the catalogue's file; empty with the reason when a key of the text would not come
// back as written (a misspelt key or section, a name that is too long, a value the server reads
// otherwise), since the server would drop it without a word.
std::optional<std::string> CatalogueFileFromText(Catalogue catalogue, std::string_view text,
                                                 std::string& error);
