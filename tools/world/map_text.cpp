// Reading a map's text: header, legend and layout into a map record.
#include "tools/world/map_text.h"

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "client/view/sheet_layout.h"
#include "common/ascii_case.h"
#include "common/number_text.h"

namespace {

// One row of the lookup from a tile's name, as a legend writes it, to its number on the sheet.
struct NamedTile {
    const char* name;
    int number;
};

constexpr NamedTile SheetTiles[] = {
    {"Grass", TileGrass},
    {"GrassFlowers", TileGrassFlowers},
    {"GrassDark", TileGrassDark},
    {"Path", TilePath},
    {"Sand", TileSand},
    {"StoneFloor", TileStoneFloor},
    {"WoodFloor", TileWoodFloor},
    {"Water", TileWater},
    {"WaterRipple", TileWaterRipple},
    {"StoneWall", TileStoneWall},
    {"BrickWall", TileBrickWall},
    {"Bridge", TileBridge},
    {"Cobbles", TileCobbles},
    {"DarkWater", TileDarkWater},
    {"Bush", TileBush},
    {"Rock", TileRock},
    {"Door", TileDoor},
    {"Flowers", TileFlowers},
    {"Chest", TileChest},
    {"Sign", TileSign},
    {"Fence", TileFence},
    {"TreeTrunk", TileTreeTrunk},
    {"TreeTop", TileTreeTop},
    {"Roof", TileRoof},
    {"Torch", TileTorch},
    {"TorchFlare", TileTorchFlare},
    {"Well", TileWell},
    {"LilyPad", TileLilyPad},
};
// A tile added to the sheet without a row here stops the build. Only the number of rows is
// compared, not which tile each row names.
static_assert(std::size(SheetTiles) == SheetTileCount, "every tile of the sheet has a name");

// The result is a view into the caller's text, so that text must outlive it. Dropping '\r' lets
// files with Windows line ends read the same as others.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Empty parts are kept: "5,,10" gives three parts with an empty middle one, and empty text gives
// one empty part. ReadMapText needs this, since blank lines must still count towards its line
// numbers.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        // For the last part at is npos, and the oversized length is cut by substr to what is left.
        parts.push_back(Trim(text.substr(from, at - from)));
        if (at == std::string_view::npos) {
            return parts;
        }
        from = at + 1;
    }
}

// Unlike Split, a run of blanks counts as one separator and no empty word is returned, so legends
// and Npc lists may be lined up with extra spaces.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = text.find_first_of(" \t", start);
        words.push_back(text.substr(start, end - start));
        // After a word that reaches the end of the text this is npos, which ends the loop.
        at = end;
    }
    return words;
}

// T is deduced from the field, so the range allowed is that of the field itself. On failure the
// field keeps its old value.
template <typename T>
bool ReadWhole(std::string_view text, T& field) {
    if (const auto value = FitToWidth<T>(StrictNumber(text))) {
        field = *value;
        return true;
    }
    return false;
}

// The numbers of a word's value, "5,8,10", each fitting a 16-bit argument.
bool ReadArguments(std::string_view value, std::size_t count, std::array<Integer, 3>& arguments) {
    // The count must match exactly and must not exceed the 3 places in the array. A failure part
    // way leaves earlier numbers stored, which is harmless because ReadCellWord then drops the
    // array.
    const std::vector<std::string_view> parts = Split(value, ',');
    if (parts.size() != count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!ReadWhole(parts[i], arguments[i])) {
            return false;
        }
    }
    return true;
}

// Names are tried first, then plain numbers, so a layer can be given either way. A number is
// checked only for fitting the field, not against the tiles of the sheet.
bool ReadLayer(std::string_view value, Integer& layer) {
    if (const auto number = SheetTileNumber(value)) {
        layer = static_cast<Integer>(*number);
        return true;
    }
    return ReadWhole(value, layer);
}

// One legend word into the cell; the reason when it does not read.
std::optional<std::string> ReadCellWord(std::string_view word, MapTile& cell) {
    // A word without '=', such as "walk", becomes the name as a whole, because substr up to npos
    // takes everything; its value is then empty.
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
    // Pointers to members let one loop fill whichever layer the word names, through cell.*field.
    const std::pair<const char*, Integer MapTile::*> layers[] = {{"ground", &MapTile::Ground},
                                                                 {"mask", &MapTile::Mask},
                                                                 {"anim", &MapTile::Anim},
                                                                 {"fringe", &MapTile::Fringe}};
    for (const auto& [layerName, field] : layers) {
        if (EqualIgnoringCase(name, layerName)) {
            if (!ReadLayer(value, cell.*field)) {
                return "no tile named " + std::string(value);
            }
            return std::nullopt;
        }
    }
    const struct {
        const char* word;
        TileType type;
        std::size_t arguments;
    } types[] = {{"walk", TileWalkable, 0},  {"blocked", TileBlocked, 0}, {"warp", TileWarp, 3},
                 {"item", TileItem, 2},      {"avoid", TileNpcAvoid, 0},  {"key", TileKey, 2},
                 {"keyopen", TileKeyOpen, 2}};
    for (const auto& type : types) {
        if (!EqualIgnoringCase(name, type.word)) {
            continue;
        }
        std::array<Integer, 3> arguments{};
        // The condition is true when the word is wrong. A type with no arguments refuses any
        // value, so "blocked=1" fails, and the others need their exact count, so "warp=5,8" fails
        // for want of a third number.
        if (type.arguments == 0 ? !value.empty()
                                : !ReadArguments(value, type.arguments, arguments)) {
            return std::string(type.word) + " takes " + std::to_string(type.arguments) + " numbers";
        }
        // Type and all three arguments are set together, with unused ones zero. A later type word
        // on the same legend line therefore replaces an earlier one entirely: "warp=5,8,10
        // blocked" ends as blocked with 0, 0, 0. The layers are not touched.
        cell.Type = static_cast<Byte>(type.type);
        cell.Arg1 = arguments[0];
        cell.Arg2 = arguments[1];
        cell.Arg3 = arguments[2];
        return std::nullopt;
    }
    return "unknown word " + std::string(word);
}

// One header key into the map; false when the key or its value does not read.
bool ReadHeaderKey(std::string_view key, std::string_view value, MapRecord& map) {
    if (EqualIgnoringCase(key, "Name")) {
        // The length is counted in bytes, and a longer name is refused here instead of being
        // handed to the field.
        if (value.size() > NameText::Length) {
            return false;
        }
        map.Name = value;
        return true;
    }
    if (EqualIgnoringCase(key, "Npc")) {
        const std::vector<std::string_view> numbers = Words(value);
        if (numbers.size() > static_cast<std::size_t>(MapNpcSlotCount)) {
            return false;
        }
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // Slots are numbered from 1, so the first number goes to Npc[1]. Slots beyond the
            // numbers given keep what they had.
            if (!ReadWhole(numbers[i], map.Npc[static_cast<int>(i) + 1])) {
                return false;
            }
        }
        return true;
    }
    using Reader = std::function<bool(std::string_view)>;
    // Each lambda has a type of its own, so std::function is what lets them share one array. They
    // hold map by reference and are used only within this call.
    const std::pair<const char*, Reader> numbers[] = {
        {"Version", [&](std::string_view v) { return ReadWhole(v, map.MapVersion); }},
        {"Moral", [&](std::string_view v) { return ReadWhole(v, map.Moral); }},
        {"Up", [&](std::string_view v) { return ReadWhole(v, map.Up); }},
        {"Down", [&](std::string_view v) { return ReadWhole(v, map.Down); }},
        {"Left", [&](std::string_view v) { return ReadWhole(v, map.Left); }},
        {"Right", [&](std::string_view v) { return ReadWhole(v, map.Right); }},
        {"Music", [&](std::string_view v) { return ReadWhole(v, map.Music); }},
        {"BootMap", [&](std::string_view v) { return ReadWhole(v, map.BootMap); }},
        {"BootX", [&](std::string_view v) { return ReadWhole(v, map.BootX); }},
        {"BootY", [&](std::string_view v) { return ReadWhole(v, map.BootY); }},
        {"Shop", [&](std::string_view v) { return ReadWhole(v, map.Shop); }},
    };
    for (const auto& [name, read] : numbers) {
        if (EqualIgnoringCase(key, name)) {
            return read(value);
        }
    }
    // An unknown key is an error, so a misspelt one stops the map instead of leaving its field at
    // the default.
    return false;
}

}  // namespace

// Case does not matter: "grass" finds the same tile as "Grass". No match is not yet an error for
// ReadLayer, which goes on to try the text as a number.
std::optional<int> SheetTileNumber(std::string_view name) {
    for (const NamedTile& tile : SheetTiles) {
        if (EqualIgnoringCase(name, tile.name)) {
            return tile.number;
        }
    }
    return std::nullopt;
}

// Reads in one pass, with part holding the section the current line belongs to. Layout cells are
// looked up as they are read, so the legend for a symbol must come before the first row that uses
// it; header keys may come before or after. The first fault ends the reading, and the caller gets
// no partly filled map.
std::optional<MapRecord> ReadMapText(std::string_view text, std::string& error) {
    MapRecord map;
    std::map<char, MapTile> legend;
    std::vector<std::string_view> rows;
    std::string_view part;
    int lineNumber = 0;
    // Holds lineNumber by reference, so the message names the line being read at the time of the
    // call. Returning nullopt lets callers write "return fail(...)".
    const auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    for (std::string_view raw : Split(text, '\n')) {
        ++lineNumber;
        const std::string_view line = Trim(raw);
        // This applies inside every part, so neither ';' nor a blank can be given a legend, and a
        // layout row that starts with ';' is skipped as a comment.
        if (line.empty() || line.front() == ';') {
            continue;
        }
        // Both brackets are needed, so a legend line such as "[ ground=Path" still defines the
        // symbol '['. Part names must match in case, unlike header keys and legend words.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            part = line.substr(1, line.size() - 2);
            if (part != "map" && part != "legend" && part != "layout") {
                return fail("unknown part [" + std::string(part) + "]");
            }
            continue;
        }
        if (part == "map") {
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos ||
                !ReadHeaderKey(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), map)) {
                return fail("cannot read " + std::string(line));
            }
        } else if (part == "legend") {
            const char symbol = line.front();
            // A repeated symbol is refused because rows read earlier already hold copies of its
            // first cell.
            if (legend.contains(symbol)) {
                return fail(std::string("a second legend for ") + symbol);
            }
            MapTile cell;
            // The symbol is one char and needs no blank after it: "#blocked" gives the symbol '#'
            // and the word "blocked". A symbol alone stands for a default cell.
            for (std::string_view word : Words(line.substr(1))) {
                if (const auto reason = ReadCellWord(word, cell)) {
                    return fail(*reason);
                }
            }
            legend[symbol] = cell;
        } else if (part == "layout") {
            if (line.size() != static_cast<std::size_t>(MapWidth)) {
                return fail("a row of " + std::to_string(line.size()) + " cells, not " +
                            std::to_string(MapWidth));
            }
            for (int x = 0; x < MapWidth; ++x) {
                const auto found = legend.find(line[static_cast<std::size_t>(x)]);
                if (found == legend.end()) {
                    return fail(std::string("no legend for ") + line[static_cast<std::size_t>(x)]);
                }
                // Rows past the map's height are still checked and counted but not stored, which
                // keeps the index within the map and lets the final message give the true number
                // of rows.
                if (rows.size() < static_cast<std::size_t>(MapHeight)) {
                    // The column comes first. The row is the number of rows finished so far, from
                    // 0, so the line may only be added to rows after this loop.
                    map.Tile[x][static_cast<int>(rows.size())] = found->second;
                }
            }
            rows.push_back(line);
        } else {
            return fail("text before [map]");
        }
    }
    // Text that is empty or has no layout ends here with 0 rows. The line named in the message is
    // the last one of the text.
    if (rows.size() != static_cast<std::size_t>(MapHeight)) {
        return fail("the layout has " + std::to_string(rows.size()) + " rows, not " +
                    std::to_string(MapHeight));
    }
    return map;
}
