// Encoding, writing and reading the map cache files.
#include "client/world/map_cache.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#include "client/world/map_fields.h"
#include "common/atomic_file.h"
#include "common/program_folder.h"

namespace {

// Each number takes its own width (1, 2 or 4 bytes), least significant byte first.
template <typename T>
void PutNumber(char*& at, T value) {
    // Going through the unsigned type of the same width keeps a negative value from spreading into
    // higher bits: a two-byte -2 becomes FFFE and is written as FE FF.
    const std::uint32_t bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        *at++ = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
}

template <typename T>
void TakeNumber(const char*& at, T& value) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // The byte is made unsigned first, or one above 127 could set all higher bits. The bytes
        // 2C 01 give 44 + 256 = 300.
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(*at++)) << (8 * i);
    }
    value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
}

}  // namespace

CachedMapImage EncodeCachedMap(const MapRecord& map) {
    CachedMapImage image{};
    const std::string_view name = map.Name.Padded();
    std::memcpy(image.data(), name.data(), name.size());
    char* at = image.data() + name.size();
    // PutNumber checks no bounds, so the visited fields must fill the image exactly: tiles from
    // 39, 192 of them at 15 bytes up to 2919, then 5 NPC bytes to 2924.
    VisitMapNumberFields(map, [&at](auto value) { PutNumber(at, value); });
    return image;
}

std::optional<MapRecord> DecodeCachedMap(std::string_view bytes) {
    // TakeNumber reads without a bounds check, so the length must be settled here.
    if (bytes.size() != CachedMapSize) {
        return std::nullopt;
    }
    MapRecord map;
    map.Name = bytes.substr(0, NameLength);
    const char* at = bytes.data() + NameLength;
    // The same visitor as in encoding keeps both field orders equal.
    VisitMapNumberFields(map, [&at](auto& value) { TakeNumber(at, value); });
    return map;
}

std::filesystem::path CachedMapPath(int mapNum) {
    return PathInProgramFolder("maps/map" + std::to_string(mapNum) + ".map");
}

// The number only names the file; the contents come from StagingMap, which must already hold that
// map.
bool SaveCachedMap(Long mapNum) {
    const std::filesystem::path file = CachedMapPath(mapNum);
    std::error_code error;
    // A failure here is not examined, since ReplaceFile then fails to create its temporary file
    // and reports it.
    std::filesystem::create_directories(file.parent_path(), error);
    const CachedMapImage image = EncodeCachedMap(StagingMap);
    return ReplaceFile(file, std::string_view(image.data(), image.size()));
}

namespace {
std::optional<MapRecord> ReadCachedMap(Long mapNum) {
    const std::filesystem::path file = CachedMapPath(mapNum);
    // A file of another size is no map of ours; it is not read at all.
    std::error_code error;
    // The size call runs first and sets the error that the second test reads.
    if (std::filesystem::file_size(file, error) != CachedMapSize || error) {
        return std::nullopt;
    }
    const auto bytes = ReadWholeFile(file);
    return bytes ? DecodeCachedMap(*bytes) : std::nullopt;
}
}  // namespace

bool LoadCachedMap(Long mapNum) {
    auto map = ReadCachedMap(mapNum);
    if (!map) {
        return false;
    }
    // Assigned only after a complete decode, so a failed load leaves the staging map alone.
    StagingMap = std::move(*map);
    return true;
}

// Decodes the whole file into a local map, so asking for a version never disturbs StagingMap.
std::optional<Long> ReadCachedMapVersion(Long mapNum) {
    const auto map = ReadCachedMap(mapNum);
    return map ? std::optional<Long>(map->MapVersion) : std::nullopt;
}
