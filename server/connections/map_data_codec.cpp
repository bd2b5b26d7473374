// Writing and reading "MAPDATA": one field order shared by both directions.
#include "server/connections/map_data_codec.h"

#include <cstddef>

#include "common/number_text.h"
#include "common/wire.h"

namespace {

// Piece of the first field after the version; every field from here on is a number.
constexpr std::size_t FirstNumberPiece = 4;

// Visits the record's number fields in message order: the header, the cells row by row (y outer,
// x inner), then the NPC numbers.
template <typename Record, typename Visit>
void ForEachNumberField(Record& record, Visit&& visit) {
    visit(record.Moral);
    visit(record.Up);
    visit(record.Down);
    visit(record.Left);
    visit(record.Right);
    visit(record.Music);
    visit(record.BootMap);
    visit(record.BootX);
    visit(record.BootY);
    visit(record.Shop);
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            auto& tile = record.Tile[x][y];
            visit(tile.Ground);
            visit(tile.Mask);
            visit(tile.Anim);
            visit(tile.Fringe);
            visit(tile.Type);
            visit(tile.Arg1);
            visit(tile.Arg2);
            visit(tile.Arg3);
        }
    }
    for (int j = 1; j <= MapNpcSlotCount; ++j) {
        visit(record.Npc[j]);
    }
}

// A field is present only when its separator arrived: the piece after the last separator is not a
// field.
bool HasField(const std::vector<std::string>& pieces, std::size_t index) {
    return index + 1 < pieces.size();
}

}  // namespace

std::string MapDataMessage(int map, const MapRecord& record) {
    MessageWriter writer("MAPDATA");
    writer.Number(map).Text(record.Name).Number(record.MapVersion);
    ForEachNumberField(record, [&](const auto& field) { writer.Number(field); });
    return writer.Finish();
}

void ReadMapDataFields(const std::vector<std::string>& pieces, MapRecord& record) {
    if (HasField(pieces, 2)) {
        record.Name = pieces[2];
    }
    std::size_t piece = FirstNumberPiece;
    ForEachNumberField(record, [&](auto& field) {
        if (HasField(pieces, piece)) {
            ReadNumberInto(pieces[piece], field);
        }
        ++piece;
    });
}
