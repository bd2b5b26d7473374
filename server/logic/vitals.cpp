// Full-vital formulas, (own stat / 2 + level + class stat) x 2, and the regeneration steps.
#include "server/logic/vitals.h"

#include <algorithm>

#include "server/connections/slot_tests.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {
Long FullVital(int ownStat, int level, int classStat) {
    return (ownStat / 2 + level + classStat) * 2;
}

Long RegenStep(int slot, int stat) {
    return IsSlotInGame(slot) ? std::max(stat / 2, 2) : 0;
}

// A character whose class left the table when the class file was reloaded with fewer classes
// counts its class stats as 0 rather than reaching outside the table.
const ClassEntry& ClassOf(const CharacterRecord& c) {
    static const ClassEntry none;
    return Classes.Contains(c.Class) ? Classes[c.Class] : none;
}
}  // namespace

Long CharFullHP(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    return FullVital(c.STR, c.Level, ClassOf(c).STR);
}

Long CharFullMP(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    return FullVital(c.MAGI, c.Level, ClassOf(c).MAGI);
}

Long CharFullSP(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    return FullVital(c.SPEED, c.Level, ClassOf(c).SPEED);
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

Long CharHPRegenStep(int slot) {
    return RegenStep(slot, GetCharDEF(slot));
}

Long CharMPRegenStep(int slot) {
    return RegenStep(slot, GetCharMAGI(slot));
}

Long CharSPRegenStep(int slot) {
    return RegenStep(slot, GetCharSPEED(slot));
}
