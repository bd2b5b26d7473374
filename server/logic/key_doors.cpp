// Opening key doors, from a key-open cell or a key used at the door.
#include "server/logic/key_doors.h"

#include "common/ticks.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/world/world.h"

void OpenKeyDoor(int map, int x, int y) {
    DoorState& doors = DoorStates[map];
    doors.DoorOpened[x][y] = 1;
    doors.DoorOpenedAt = TickCount();
    SendToMap(map, MapKeyMessage(x, y, 1));
    SendMapText(map, "A door has been unlocked.", ColorBrightWhite);
}
