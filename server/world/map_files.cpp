// Encoding, writing and loading the map files.
#include "server/world/map_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/atomic_file.h"
#include "common/program_folder.h"
#include "server/world/table_resets.h"

namespace {

// Converts maps between MapRecord and the fixed 2925-byte file image, and fills the Maps table
// from disk at start-up. ImageWriter and ImageReader each walk one image with a cursor that moves
// on by the size of the value handled. Both are driven by MapFields, whose one field list keeps
// writing and reading in step. Loading clears the table, creates missing files from it, then
// decodes each file over its map.
class ImageWriter {
  public:
    explicit ImageWriter(MapFileImage& image) : image_(image) {}
    void Bytes(std::string_view bytes) {
        std::memcpy(image_.data() + at_, bytes.data(), bytes.size());
        at_ += bytes.size();
    }
    void Put(Byte value) { image_[at_++] = static_cast<char>(value); }
    // The unsigned cast keeps the bit pattern, and the low byte goes first: 300 is 0x012C and is
    // stored as 2C 01.
    void Put(Integer value) { PutLittleEndian(static_cast<std::uint16_t>(value), 2); }
    void Put(Long value) { PutLittleEndian(static_cast<std::uint32_t>(value), 4); }

  private:
    void PutLittleEndian(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            image_[at_++] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    MapFileImage& image_;
    std::size_t at_ = 0;
};

class ImageReader {
  public:
    explicit ImageReader(const MapFileImage& image) : image_(image) {}
    std::string_view Bytes(std::size_t size) {
        const std::string_view bytes(image_.data() + at_, size);
        at_ += size;
        return bytes;
    }
    void Get(Byte& value) { value = static_cast<Byte>(image_[at_++]); }
    void Get(Integer& value) { value = static_cast<Integer>(GetLittleEndian(2)); }
    void Get(Long& value) { value = static_cast<Long>(GetLittleEndian(4)); }

  private:
    std::uint32_t GetLittleEndian(int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            // Going through unsigned char stops a byte of 0x80 or more from being sign-extended
            // over the higher bytes of the value.
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(image_[at_++]))
                     << (8 * i);
        }
        return value;
    }
    const MapFileImage& image_;
    std::size_t at_ = 0;
};

// The fields after the name, in file order, for either direction.
template <typename Record, typename Move>
void MapFields(Record& m, Move&& move) {
    move(m.MapVersion);
    move(m.Moral);
    move(m.Up);
    move(m.Down);
    move(m.Left);
    move(m.Right);
    move(m.Music);
    move(m.BootMap);
    move(m.BootX);
    move(m.BootY);
    move(m.Shop);
    move(m.SpareByte);
    // Rows are the outer loop, so x runs fastest in the file: Tile[0][0] starts at byte 40 and
    // Tile[1][0] at byte 55. Swapping the loops would scramble existing maps.
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            auto& tile = m.Tile[x][y];
            move(tile.Ground);
            move(tile.Mask);
            move(tile.Anim);
            move(tile.Fringe);
            move(tile.Type);
            move(tile.Arg1);
            move(tile.Arg2);
            move(tile.Arg3);
        }
    }
    for (int n = 1; n <= MapNpcSlotCount; ++n) {
        move(m.Npc[n]);
    }
}

}  // namespace

MapFileImage EncodeMap(const MapRecord& map) {
    MapFileImage image{};
    ImageWriter writer(image);
    writer.Bytes(map.Name.Padded());
    // The type of each field picks the Put overload and so its width in the file; changing a
    // field's type in the record shifts everything after it.
    MapFields(map, [&writer](auto value) { writer.Put(value); });
    return image;
}

void DecodeMap(std::string_view bytes, MapRecord& map) {
    // Starting from an encoded empty map supplies valid bytes for whatever a short input does not
    // cover.
    MapFileImage image = EncodeMap(MapRecord{});
    std::memcpy(image.data(), bytes.data(), std::min(bytes.size(), image.size()));
    ImageReader reader(image);
    map.Name = reader.Bytes(NameLength);
    MapFields(map, [&reader](auto& value) { reader.Get(value); });
}

std::filesystem::path MapFilePath(int map) {
    return PathInProgramFolder("maps/map" + std::to_string(map) + ".dat");
}

namespace {
bool StoreMap(int map, FileSync sync) {
    const MapFileImage image = EncodeMap(Maps[map]);
    return ReplaceFile(MapFilePath(map), std::string_view(image.data(), image.size()), sync);
}
}  // namespace

bool WriteMapFile(int map) {
    return StoreMap(map, FileSync::Durable);
}

void EnsureMapFiles() {
    // The reset must come first, because StoreMap writes what Maps holds at that moment.
    ResetMapTable();
    for (int map = 1; map <= MapCount; ++map) {
        if (!RegularFileExists(MapFilePath(map))) {
            // A file lost to a power cut before the disk caught up reads as the same empty map.
            StoreMap(map, FileSync::Unsynced);
        }
    }
}

void LoadMapTable(const LoadProgress& progress) {
    EnsureMapFiles();
    for (int map = 1; map <= MapCount; ++map) {
        // A file that cannot be read leaves its map as the reset made it, and loading goes on.
        if (const auto bytes = ReadWholeFile(MapFilePath(map))) {
            DecodeMap(*bytes, Maps[map]);
        }
        if (progress) {
            progress();
        }
    }
}
