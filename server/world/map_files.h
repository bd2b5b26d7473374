// Map files: maps/map<N>.dat, the 2925-byte image of one map.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "server/world/load_progress.h"
#include "server/world/world.h"

inline constexpr std::size_t MapFileSize = 2925;
inline constexpr std::size_t MapTileBytes = 15;
inline constexpr std::size_t MapTilesOffset = 40;
inline constexpr std::size_t MapNpcsOffset = 2920;

using MapFileImage = std::array<char, MapFileSize>;

// The fields in file order, numbers little-endian, the name padded with blanks.
MapFileImage EncodeMap(const MapRecord& map);
// Reads an image into the map. A short image reads as if the missing bytes were those of an
// empty map; bytes beyond 2925 are ignored.
void DecodeMap(std::string_view bytes, MapRecord& map);

std::filesystem::path MapFilePath(int map);
// Writes Maps[map] to its file; false when it could not be stored.
bool WriteMapFile(int map);
// Clears every map, then writes an empty map file for each map whose file is missing.
void EnsureMapFiles();
// EnsureMapFiles, then reads maps 1 to 1000 from their files, running progress after each.
void LoadMapTable(const LoadProgress& progress = {});
