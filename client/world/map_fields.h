// The number fields of a map after its name, in the one order that the map message and the map
// cache both use: the version, then the fields every map record shares in that order.
#pragma once

#include "client/world/client_tables.h"
#include "common/map_fields.h"

// Calls visit(field) for each field in order; Record is MapRecord or const MapRecord.
template <typename Record, typename Visit>
void VisitMapNumberFields(Record& map, Visit&& visit) {
    visit(map.MapVersion);
    VisitMapFieldsAfterVersion(map, visit);
}
