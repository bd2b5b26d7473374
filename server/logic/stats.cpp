// Experience, level gain, stat training and the statistics lines.
#include "server/logic/stats.h"

#include <algorithm>
#include <array>
#include <string>

#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/logic/vitals.h"
#include "server/world/slot_accessors.h"

namespace {

// Turns earned experience into levels, levels into unspent points and points into stats, all on
// the slot's current character record. ApplyLevelGain tests the threshold that ExpForNextLevel
// works out, and UseStatPoint later spends the granted points one at a time. StatLines only reads
// the record and formats it; SendStatLines passes the result to the same slot.
constexpr int MaxByte = 255;
constexpr int MaxLevel = 255;
constexpr int MaxChance = 100;

// UseStatPoint checks a kind against the first and last of these, so the numbers must stay
// contiguous.
enum StatKind : int { StatKindSTR = 0, StatKindDEF = 1, StatKindMAGI = 2, StatKindSPEED = 3 };

std::string Text(Long value) {
    return std::to_string(value);
}

// The sum is made as an int and capped before the cast: 254 + 3 gives 255, where a bare cast would
// wrap to 1.
Byte RaisedByte(int value, int gain) {
    return static_cast<Byte>(std::min(value + gain, MaxByte));
}

}  // namespace

Long ExpForNextLevel(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    // Four stats of 5, no points and level 1 give 20 x 2 x 25 = 1000.
    return (c.DEF + c.STR + c.MAGI + c.SPEED + c.POINTS) * (c.Level + 1) * 25;
}

void ApplyLevelGain(int slot) {
    CharacterRecord& c = CurrentChar(slot);
    // Tested before Level rises, because the threshold depends on it. One call grants one level at
    // most.
    if (c.Exp < ExpForNextLevel(slot) || c.Level >= MaxLevel) {
        return;
    }
    ++c.Level;
    // SPEED 9 gives 1 point, 25 gives 2 and 80 gives 3.
    c.POINTS = RaisedByte(c.POINTS, std::clamp(c.SPEED / 10, 1, 3));
    // Experience beyond the threshold is dropped, not carried over.
    c.Exp = 0;
    BroadcastText(GetCharName(slot) + " has gained a level!", ColorYellow);
    SendSlotText(
        slot,
        "You have gained a level!  You now have " + Text(c.POINTS) + " stat points to distribute.",
        ColorLightBlue);
}

void UseStatPoint(int slot, Long statKind) {
    if (statKind < StatKindSTR || statKind > StatKindSPEED) {
        BootWithReason(slot, "Invalid Point Type");
        return;
    }
    CharacterRecord& c = CurrentChar(slot);
    if (c.POINTS < 1) {
        SendSlotText(slot, "You have no skill points to train with!", ColorLightRed);
    } else {
        --c.POINTS;
        switch (statKind) {
            case StatKindSTR:
                c.STR = RaisedByte(c.STR, 1);
                SendSlotText(slot, "You have gained more strength!", ColorBrightWhite);
                break;
            case StatKindDEF:
                c.DEF = RaisedByte(c.DEF, 1);
                SendSlotText(slot, "You have gained more defense!", ColorBrightWhite);
                break;
            case StatKindMAGI:
                c.MAGI = RaisedByte(c.MAGI, 1);
                SendSlotText(slot, "You have gained more magic abilities!", ColorBrightWhite);
                break;
            // Only SPEED arrives here, since kinds outside 0 to 3 were turned away above.
            default:
                c.SPEED = RaisedByte(c.SPEED, 1);
                SendSlotText(slot, "You have gained more speed!", ColorBrightWhite);
                break;
        }
    }
    SendCharStats(slot);
}

std::array<std::string, 5> StatLines(int slot) {
    const CharacterRecord& c = CurrentChar(slot);
    // Each half is cut down on its own: level 5 and STR 7 give 2 + 3 = 5, not 6.
    const int critical = std::min(c.Level / 2 + c.STR / 2, MaxChance);
    const int block = std::min(c.Level / 2 + c.DEF / 2, MaxChance);
    return {
        "-=- Stats for " + GetCharName(slot) + " -=-",
        "Level: " + Text(c.Level) + "  Exp: " + Text(c.Exp) + "/" + Text(ExpForNextLevel(slot)),
        "HP: " + Text(c.HP) + "/" + Text(CharFullHP(slot)) + "  MP: " + Text(c.MP) + "/" +
            Text(CharFullMP(slot)) + "  SP: " + Text(c.SP) + "/" + Text(CharFullSP(slot)),
        "STR: " + Text(c.STR) + "  DEF: " + Text(c.DEF) + "  MAGI: " + Text(c.MAGI) +
            "  SPEED: " + Text(c.SPEED),
        "Critical Hit Chance: " + Text(critical) + "%, Block Chance: " + Text(block) + "%",
    };
}

void SendStatLines(int slot) {
    for (const std::string& line : StatLines(slot)) {
        SendSlotText(slot, line, ColorBrightWhite);
    }
}
