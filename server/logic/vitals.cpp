// Full-vital formulas: (own stat / 2 + level + class stat) x 2.
#include "server/logic/vitals.h"

#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {
Long FullVital(int ownStat, int level, int classStat) {
    return (ownStat / 2 + level + classStat) * 2;
}
}  // namespace

Long CharFullHP(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    return FullVital(c.STR, c.Level, Classes[c.Class].STR);
}

Long CharFullMP(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    return FullVital(c.MAGI, c.Level, Classes[c.Class].MAGI);
}

Long CharFullSP(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    return FullVital(c.SPEED, c.Level, Classes[c.Class].SPEED);
}

Long ClassStartHP(int classNum) {
    const ClassEntry& e = Classes[classNum];
    return FullVital(e.STR, 1, e.STR);
}

Long ClassStartMP(int classNum) {
    const ClassEntry& e = Classes[classNum];
    return FullVital(e.MAGI, 1, e.MAGI);
}

Long ClassStartSP(int classNum) {
    const ClassEntry& e = Classes[classNum];
    return FullVital(e.SPEED, 1, e.SPEED);
}
