// The world timers' bodies: dropping dead connections, regeneration, the world loop with the NPCs'
// behaviour, the renewal of the ground items of empty maps, and the autosave.
#include "server/logic/world_timers.h"

#include <cstdint>
#include <string>

#include "common/background_work.h"
#include "common/ticks.h"
#include "server/connections/console_log.h"
#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/connections/slot_tests.h"
#include "server/logic/combat.h"
#include "server/logic/map_seeding.h"
#include "server/logic/npc_placement.h"
#include "server/logic/random_source.h"
#include "server/logic/vitals.h"
#include "server/world/account_files.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

// Runs the periodic work of the world, driven by three entry points: the game tick, the item
// renewal and the autosave. A game tick drops dead connections, then regenerates players, then
// runs weather, day phase, doors and NPCs. MapOccupied divides the maps: NPCs and doors run where
// it is 1, and ground items are renewed where it is 0. Slow work is paced by counters of calls or
// by time stamps, which are set again once the work is done.
Long AutosaveTicks = 0;

namespace {

constexpr Long RegenPeriodMs = 10000;
constexpr Long DoorOpenMs = 5000;
constexpr int CounterLimit = 59;
constexpr int RespawnTickCount = 120;
constexpr char SavingText[] = "Saving all online players...";

bool OnMap(int slot, int map) {
    return IsSlotInGame(slot) && GetCharMap(slot) == map;
}

void CloseKeyDoors(int map, std::int32_t now) {
    DoorState& doors = DoorStates[map];
    // One opening time serves the whole map, so its open key doors all close in the same pass.
    if (!PeriodPassed(now, doors.DoorOpenedAt, DoorOpenMs)) {
        return;
    }
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            // Only doors marked open are sent, and the mark is cleared first, so clients hear of
            // each closing once.
            if (Maps[map].Tile[x][y].Type == TileKey && doors.DoorOpened[x][y] == 1) {
                doors.DoorOpened[x][y] = 0;
                SendToMap(map, MapKeyMessage(x, y, 0));
            }
        }
    }
}

// The range is a square, not a circle: with range 3 a player 3 cells across and 3 down is still
// inside. Testing both signs stands in for an absolute value.
bool WithinRange(const MapNpc& npc, int range, int slot) {
    const int dx = GetCharX(slot) - npc.X;
    const int dy = GetCharY(slot) - npc.Y;
    return dx <= range && -dx <= range && dy <= range && -dy <= range;
}

// An NPC that attacks on sight, or a guard, takes the first player of the map in its range (a
// guard only a player killer); administrators are left alone.
void PickTarget(int map, int npcSlot, const NpcEntry& e) {
    MapNpc& npc = MapNpcs[map][npcSlot];
    if (e.Behavior != NpcBehaviorAttackOnSight && e.Behavior != NpcBehaviorGuard) {
        return;
    }
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // TargetSlot is read again for each player, so an NPC that has a target keeps it, and one
        // that finds a target here skips the remaining slots. Moderators can still be picked; only
        // access above theirs is spared.
        if (npc.TargetSlot != 0 || !OnMap(slot, map) || GetCharAccess(slot) > AccessModerator ||
            !WithinRange(npc, e.Range, slot) ||
            (e.Behavior != NpcBehaviorAttackOnSight && GetCharPK(slot) != 1)) {
            continue;
        }
        const std::string saying = e.AttackSay.Trimmed();
        if (!saying.empty()) {
            SendSlotText(slot, "A " + e.Name.Trimmed() + " says, '" + saying + "' to you.",
                         ColorWhite);
        }
        npc.TargetSlot = static_cast<Integer>(slot);
    }
}

// A blocked direction is not replaced by another, so the NPC simply stays put this tick.
void Wander(int map, int npcSlot) {
    const int dir = RandomBelow(4);
    if (NpcStepAllowed(map, npcSlot, dir)) {
        StepNpc(map, npcSlot, dir, MovementWalking);
    }
}

// The four orders in which a chasing NPC tries the directions toward its target.
constexpr int ChaseOrders[4][4] = {
    {DirUp, DirDown, DirLeft, DirRight},
    {DirRight, DirLeft, DirDown, DirUp},
    {DirDown, DirUp, DirRight, DirLeft},
    {DirLeft, DirRight, DirUp, DirDown},
};

// The comparisons are strict, so a target in the same row lies neither up nor down, and a chase
// step always goes nearer on its axis.
bool TargetLies(const MapNpc& npc, int target, int dir) {
    switch (dir) {
        case DirUp:
            return GetCharY(target) < npc.Y;
        case DirDown:
            return GetCharY(target) > npc.Y;
        case DirLeft:
            return GetCharX(target) < npc.X;
        default:
            return GetCharX(target) > npc.X;
    }
}

// The direction of a target on a cell next to the NPC, or -1.
int AdjacentDirection(const MapNpc& npc, int target) {
    // For an NPC at (5, 5), a target at (4, 5) gives DirLeft. Diagonal neighbours and the NPC's
    // own cell give -1.
    const int tx = GetCharX(target);
    const int ty = GetCharY(target);
    if (ty == npc.Y && tx + 1 == npc.X) {
        return DirLeft;
    }
    if (ty == npc.Y && tx - 1 == npc.X) {
        return DirRight;
    }
    if (tx == npc.X && ty + 1 == npc.Y) {
        return DirUp;
    }
    if (tx == npc.X && ty - 1 == npc.Y) {
        return DirDown;
    }
    return -1;
}

void Chase(int map, int npcSlot, int target) {
    MapNpc& npc = MapNpcs[map][npcSlot];
    // Values 0 to 3 pick a row of ChaseOrders; 4, one draw in five, skips the directed step.
    const int order = RandomBelow(5);
    if (order < 4) {
        for (int dir : ChaseOrders[order]) {
            if (TargetLies(npc, target, dir) && NpcStepAllowed(map, npcSlot, dir)) {
                StepNpc(map, npcSlot, dir, MovementWalking);
                return;
            }
        }
    }
    // Reached when no directed step was made. Beside its target the NPC stays and faces it, and a
    // turn is made only when the direction really changes.
    const int facing = AdjacentDirection(npc, target);
    if (facing >= 0) {
        if (npc.Dir != facing) {
            TurnNpc(map, npcSlot, facing);
        }
        return;
    }
    // Half of the remaining cases try a random step, which can lead an NPC around an obstacle.
    if (RandomBelow(2) == 1) {
        Wander(map, npcSlot);
    }
}

void MoveNpc(int map, int npcSlot, const NpcEntry& e) {
    if (e.Behavior == NpcBehaviorShopKeeper) {
        return;
    }
    MapNpc& npc = MapNpcs[map][npcSlot];
    const int target = npc.TargetSlot;
    // Without a target the NPC tries a random step in about one tick of four.
    if (target < 1) {
        if (RandomBelow(4) == 1) {
            Wander(map, npcSlot);
        }
    } else if (OnMap(target, map)) {
        Chase(map, npcSlot, target);
    } else {
        // A target that left the map or the game is forgotten here; PickTarget has already run, so
        // a new one is sought on the next tick.
        npc.TargetSlot = 0;
    }
}

void StrikeTarget(int map, int npcSlot, const NpcEntry& e) {
    MapNpc& npc = MapNpcs[map][npcSlot];
    const int target = npc.TargetSlot;
    if (target <= 0) {
        return;
    }
    // Checked again because MoveNpc returns early for shopkeepers, before it looks at their
    // target.
    if (!OnMap(target, map)) {
        npc.TargetSlot = 0;
        return;
    }
    // Comes before the shield roll, so a block is rolled and announced only for a strike that may
    // take place.
    if (!NpcMayStrikePlayer(npcSlot, target)) {
        return;
    }
    const std::string npcName = e.Name.Trimmed();
    if (RollShieldBlock(target)) {
        SendSlotText(target, "Your " + ShieldName(target) + " blocks the " + npcName + "'s hit!",
                     ColorLightCyan);
        return;
    }
    // STR 20 against armor 12 deals 8; STR 12 against armor 15 gives -3 and only the message.
    const Long damage = e.STR - ComputeArmorValue(target);
    if (damage < 1) {
        SendSlotText(target, "The " + npcName + "'s hit didn't even phase you!", ColorLightBlue);
    } else {
        ResolveNpcStrike(npcSlot, target, damage);
    }
}

void RunNpc(int map, int npcSlot, std::int32_t now, bool regenDue) {
    const int n = MapNpcs[map][npcSlot].Num;
    const NpcEntry& e = Npcs[n];
    // The NPC acts only when the map lists one for this slot and one is standing there now. Target
    // choice comes before movement, and movement before the strike, so each step uses the result
    // of the last.
    const bool placed = Maps[map].Npc[npcSlot] != 0 && n > 0;
    if (placed) {
        PickTarget(map, npcSlot, e);
        MoveNpc(map, npcSlot, e);
        StrikeTarget(map, npcSlot, e);
    }
    MapNpc& npc = MapNpcs[map][npcSlot];
    if (regenDue && n > 0 && npc.Num > 0 && npc.HP > 0) {
        const Long full = NpcFullHP(n);
        // Healing stops at the full value: 48 HP with a step of 5 and a full 50 becomes 50.
        npc.HP = npc.HP + NpcHPRegenStep(n) > full ? full : npc.HP + NpcHPRegenStep(n);
    }
    // A dead NPC's Num is 0, so the number to bring back comes from the map's own list. The wait
    // is multiplied in 64 bits so that a long SpawnSecs cannot overflow; 30 seconds means strictly
    // more than 30000 ms.
    const int listed = Maps[map].Npc[npcSlot];
    if (listed != 0 && npc.Num == 0 &&
        static_cast<std::int64_t>(ElapsedMs(now, npc.DiedAt)) >
            std::int64_t{1000} * Npcs[listed].SpawnSecs) {
        PlaceMapNpc(npcSlot, map);
    }
}

}  // namespace

void RunGameTick() {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const AccountRecord& account = Accounts[slot];
        // A slot with neither a character in the world nor a login has nothing to drop and is
        // passed over. This runs first so that regeneration and NPCs work on the slots that
        // remain.
        if (!IsSlotConnected(slot) && (account.InGame || !account.Login.IsBlank())) {
            DropSlot(slot);
        }
    }
    RegenerateOnlineVitals();
    RunWorldAI();
}

void RegenerateOnlineVitals() {
    if (!PeriodPassed(TickCount(), LastVitalsRegenAt, RegenPeriodMs)) {
        return;
    }
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!IsSlotInGame(slot)) {
            continue;
        }
        SetCharHP(slot, GetCharHP(slot) + CharHPRegenStep(slot));
        SendCharHP(slot);
        SetCharMP(slot, GetCharMP(slot) + CharMPRegenStep(slot));
        SendCharMP(slot);
        SetCharSP(slot, GetCharSP(slot) + CharSPRegenStep(slot));
        SendCharSP(slot);
    }
    // The next period counts from now, so a tick that comes 25 seconds late gives one step, not
    // two.
    LastVitalsRegenAt = TickCount();
}

void RunWorldAI() {
    // The counter must reach 60. Drawing the present weather again sends nothing but still starts
    // a new wait.
    if (WeatherTicks > CounterLimit) {
        const int weather = RandomBelow(3);
        if (weather != WeatherState) {
            WeatherState = weather;
            BroadcastWeatherState();
        }
        WeatherTicks = 0;
    }
    if (DayPhaseTicks > CounterLimit) {
        DayPhase = DayPhase == 0 ? 1 : 0;
        BroadcastDayPhase();
        DayPhaseTicks = 0;
    }
    for (int map = 1; map <= MapCount; ++map) {
        if (MapOccupied[map] != 1) {
            continue;
        }
        const std::int32_t now = TickCount();
        CloseKeyDoors(map, now);
        for (int npcSlot = 1; npcSlot <= MapNpcSlotCount; ++npcSlot) {
            // LastNpcRegenAt stays unchanged during the loops and is stamped after them; stamping
            // it here would let only the first NPC regenerate.
            RunNpc(map, npcSlot, now, PeriodPassed(now, LastNpcRegenAt, RegenPeriodMs));
        }
    }
    if (PeriodPassed(TickCount(), LastNpcRegenAt, RegenPeriodMs)) {
        LastNpcRegenAt = TickCount();
    }
}

void RespawnIdleMapItems() {
    ++RespawnTicks;
    // The work is done on every 120th call, and the counter then starts again.
    if (RespawnTicks < RespawnTickCount) {
        return;
    }
    for (int map = 1; map <= MapCount; ++map) {
        if (MapOccupied[map] != 0) {
            continue;
        }
        // All slots are emptied before seeding, so old items do not pile up beside the new ones.
        for (int itemSlot = 1; itemSlot <= MapItemSlotCount; ++itemSlot) {
            ResetMapItem(itemSlot, map);
        }
        SeedMapItems(map);
        SendMapItemListToMap(map);
    }
    RespawnTicks = 0;
}

namespace {

// The slot the autosave going on saves next; 0 when none is going on.
int autosaveNext = 0;

// One player's account file made and queued for the writer; the loop runs before the next one,
// as between any two requests, so a save of every player never holds it up.
void SaveNextPlayerInWorld() {
    // Empty slots are passed over within one call, so each queued step saves a player or ends the
    // run.
    while (autosaveNext >= 1 && autosaveNext <= SlotCount && !IsSlotInGame(autosaveNext)) {
        ++autosaveNext;
    }
    if (autosaveNext < 1 || autosaveNext > SlotCount) {
        autosaveNext = 0;
        return;
    }
    // The cursor moves on before the next step is queued, so that step begins at the following
    // slot.
    QueueAccountSave(autosaveNext++);
    RunOnGameThreadSoon(SaveNextPlayerInWorld);
}

}  // namespace

void RunAutosave() {
    ++AutosaveTicks;
    if (AutosaveTicks < AutosaveTickCount) {
        return;
    }
    if (CountPlayersInGame() > 0) {
        AppendConsoleLine(SavingText);
        BroadcastText(SavingText, ColorLightMagenta);
        // A save still going on starts over from the first slot.
        const bool going = autosaveNext != 0;
        autosaveNext = 1;
        // A save in progress already has its next step queued, and that step will pick up the
        // reset cursor. Calling here as well would start a second chain on the same cursor.
        if (!going) {
            SaveNextPlayerInWorld();
        }
    }
    // Cleared even when nobody is playing, so the next save is a full interval away.
    AutosaveTicks = 0;
}
