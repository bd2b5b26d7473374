// The map cache: maps/map<N>.map under the program's folder, the 2924-byte image of one map as
// the client holds it, so that an unchanged map needs no transfer on the next visit.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "client/world/client_tables.h"

inline constexpr std::size_t CachedMapSize = 2924;
inline constexpr std::size_t CachedTileBytes = 15;
inline constexpr std::size_t CachedTilesOffset = 39;
inline constexpr std::size_t CachedNpcsOffset = 2919;

using CachedMapImage = std::array<char, CachedMapSize>;

// The fields in file order without padding, numbers little-endian, the name padded with blanks.
CachedMapImage EncodeCachedMap(const MapRecord& map);
// The map an image holds; empty unless it is exactly CachedMapSize bytes long.
std::optional<MapRecord> DecodeCachedMap(std::string_view bytes);

std::filesystem::path CachedMapPath(int mapNum);

// Writes StagingMap to the map's cache file, making the maps folder first when it is missing.
// The file is replaced whole through a rename. False when it could not be stored; the map in
// StagingMap is unaffected and is simply fetched again next time.
bool SaveCachedMap(Long mapNum);
// Replaces StagingMap with the map's cache file; false (StagingMap untouched) when the file is
// missing or not a whole map image.
bool LoadCachedMap(Long mapNum);
// The MapVersion stored in the map's cache file; empty when the file is missing or not a whole
// map image, which the caller treats as no cached copy.
std::optional<Long> ReadCachedMapVersion(Long mapNum);
