// Writing and reading "MAPDATA": one field order shared by both directions.
#include "server/connections/map_data_codec.h"

#include <cstddef>

#include "common/map_fields.h"
#include "common/number_text.h"
#include "common/wire.h"

namespace {

// Piece of the first field after the version; every field from here on is a number.
constexpr std::size_t FirstNumberPiece = 4;

// A field is present only when its separator arrived: the piece after the last separator is not a
// field.
bool HasField(const std::vector<std::string>& pieces, std::size_t index) {
    return index + 1 < pieces.size();
}

}  // namespace

std::string MapDataMessage(int map, const MapRecord& record) {
    MessageWriter writer("MAPDATA");
    writer.Number(map).Text(record.Name).Number(record.MapVersion);
    VisitMapFieldsAfterVersion(record, [&](const auto& field) { writer.Number(field); });
    return writer.Finish();
}

void ReadMapDataFields(const std::vector<std::string>& pieces, MapRecord& record) {
    if (HasField(pieces, 2)) {
        record.Name = pieces[2];
    }
    std::size_t piece = FirstNumberPiece;
    VisitMapFieldsAfterVersion(record, [&](auto& field) {
        if (HasField(pieces, piece)) {
            ReadNumberInto(pieces[piece], field);
        }
        ++piece;
    });
}
