// Builds the starter world's server files from its text: world/<catalogue>.ini into data/ and
// world/maps/map<N>.txt into maps/map<N>.dat, each written by the server's own encoder and writer.
// A file whose bytes would not change is left alone, so an unchanged text rewrites nothing.
//
// Usage: make_world <world folder> <server folder>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "common/atomic_file.h"
#include "common/number_text.h"
#include "server/world/map_files.h"
#include "tools/world/catalogue_text.h"
#include "tools/world/map_text.h"

namespace fs = std::filesystem;

namespace {

// The result is false in every case, so a caller can report and give up in one expression, as in
// "ReplaceFile(...) || Fail(...)".
bool Fail(const fs::path& file, const std::string& reason) {
    std::fprintf(stderr, "make_world: %s: %s\n", file.string().c_str(), reason.c_str());
    return false;
}

// The test is on the whole contents, not on dates. An old file that is missing or cannot be read
// counts as changed and is written.
bool WriteIfChanged(const fs::path& file, std::string_view bytes) {
    if (const auto old = ReadWholeFile(file); old && *old == bytes) {
        return true;
    }
    // This error is not looked at: if the folder is still missing, the write below fails and that
    // is what gets reported.
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    return ReplaceFile(file, bytes, FileSync::Unsynced) || Fail(file, "cannot write it");
}

bool BuildCatalogue(Catalogue catalogue, const fs::path& world, const fs::path& server) {
    const fs::path source = world / CatalogueFileName(catalogue);
    const auto text = ReadWholeFile(source);
    if (!text) {
        return Fail(source, "cannot read it");
    }
    std::string error;
    const auto bytes = CatalogueFileFromText(catalogue, *text, error);
    if (!bytes) {
        return Fail(source, error);
    }
    return WriteIfChanged(server / "data" / CatalogueFileName(catalogue), *bytes);
}

// The map number of a file named map<N>.txt, N 1 to 1000.
std::optional<int> MapNumberOf(const fs::path& file) {
    const std::string stem = file.stem().string();
    if (file.extension() != ".txt" || !stem.starts_with("map")) {
        return std::nullopt;
    }
    const auto number = FitToWidth<int>(StrictNumber(stem.substr(3)));
    // The number must be spelled as NumberText spells it, so "map007.txt" is refused even if its
    // digits read as 7. Otherwise it and "map7.txt" would both be built into map7.dat.
    if (!number || *number < 1 || *number > MapCount || NumberText(*number) != stem.substr(3)) {
        return std::nullopt;
    }
    return number;
}

// Nothing is written until the whole text has read, so a faulty text leaves the map's existing
// .dat as it was.
bool BuildMap(const fs::path& source, int number, const fs::path& server) {
    const auto text = ReadWholeFile(source);
    if (!text) {
        return Fail(source, "cannot read it");
    }
    std::string error;
    const auto map = ReadMapText(*text, error);
    if (!map) {
        return Fail(source, error);
    }
    // The view passed on below points into this image, so the image must live until the write
    // returns.
    const MapFileImage image = EncodeMap(*map);
    return WriteIfChanged(server / "maps" / ("map" + std::to_string(number) + ".dat"),
                          std::string_view(image.data(), image.size()));
}

}  // namespace

// Exit status 2 means wrong arguments, 1 that at least one file failed, 0 that all were built or
// already up to date.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_world <world folder> <server folder>\n");
        return 2;
    }
    const fs::path world = argv[1];
    const fs::path server = argv[2];
    bool built = true;
    for (Catalogue catalogue :
         {Catalogue::Items, Catalogue::Npcs, Catalogue::Shops, Catalogue::Spells}) {
        // The call stands to the left of && so that it runs even after an earlier failure;
        // swapped, the first bad catalogue would hide the faults of the others. The map loop does
        // the same.
        built = BuildCatalogue(catalogue, world, server) && built;
    }
    std::error_code error;
    // If the folder cannot be opened, the iterator equals the end and the loop body never runs, so
    // the error has to be tested after the loop.
    for (const auto& entry : fs::directory_iterator(world / "maps", error)) {
        const auto number = MapNumberOf(entry.path());
        if (!number) {
            // A stray entry in the folder makes the run fail, but the remaining maps are still
            // built.
            built = Fail(entry.path(), "is not named map<N>.txt for a map 1 to 1000") && built;
            continue;
        }
        built = BuildMap(entry.path(), *number, server) && built;
    }
    if (error) {
        built = Fail(world / "maps", error.message());
    }
    return built ? 0 : 1;
}
