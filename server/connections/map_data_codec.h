// "MAPDATA", the whole map record as one message: written by the server for a client that lacks
// the map, read by the server from an administrator's map upload.
#pragma once

#include <string>
#include <vector>

#include "server/world/world.h"

// Fields after the name: map number, name, version, the twelve header fields, 192 cells of eight
// fields each and the five NPC numbers.
inline constexpr int MapDataFieldCount = 1554;

// The message for map number map holding record (the record's spare byte is not sent).
std::string MapDataMessage(int map, const MapRecord& record);

// Reads an upload's pieces (as SplitMessage gives them, piece 0 the name) into record: the name,
// the header fields, the cells and the NPC numbers, each field on its own. A field that is missing,
// or whose number does not fit its field's width, leaves that field of the record as it was; the
// fields after it are still read. The message's map number and version are the sender's and are
// not read, nor is the record's spare byte touched.
void ReadMapDataFields(const std::vector<std::string>& pieces, MapRecord& record);
