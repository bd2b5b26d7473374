// A fixture for the rules of NPCs, timers and combat: empty maps, catalogues and ground, players
// put on cells, the random source fed from a script and the clock set by the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "server/logic/random_source.h"
#include "server/support/slot_world.h"
#include "server/support/wire_messages.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

class NpcWorldTest : public SlotWorldTest {
  protected:
    NpcWorldTest() {
        ResetMapTable();
        ResetMapItemTable();
        ResetMapNpcTable();
        ResetDoorStates();
        ResetNpcTable();
        ResetItemTable();
        for (Long& occupied : MapOccupied) {
            occupied = 0;
        }
        Classes.Resize(0);
        SetRandomSource([this] {
            if (rolls_.empty()) {
                ++unscripted_;
                return 0.0;
            }
            const double r = rolls_.front();
            rolls_.pop_front();
            return r;
        });
    }
    ~NpcWorldTest() override { SetRandomSource({}); }

    // The draws that make RandomBelow(n) answer each value in turn: {value, n} pairs.
    void Draws(const std::vector<std::pair<int, int>>& picks) {
        for (const auto& [value, n] : picks) {
            rolls_.push_back((value + 0.5) / n);
        }
    }
    void Rolls(const std::vector<double>& rolls) {
        rolls_.insert(rolls_.end(), rolls.begin(), rolls.end());
    }

    // A player in the world on (map, x, y), facing dir, settled (no transfer pending), with HP
    // enough to outlive a few hits.
    void Stand(int slot, const std::string& name, int map, int x, int y, int dir = DirDown) {
        PutInWorld(slot, "acct" + std::to_string(slot), name, map);
        CharacterRecord& c = CurrentChar(slot);
        c.X = static_cast<Byte>(x);
        c.Y = static_cast<Byte>(y);
        c.Dir = static_cast<Byte>(dir);
        c.HP = 1000;
        MapOccupied[map] = 1;
    }

    // A live NPC of catalogue number num in a slot of the map, the map naming it there too.
    void LiveNpc(int map, int npcSlot, int num, int x, int y, int dir = DirDown) {
        Maps[map].Npc[npcSlot] = static_cast<Byte>(num);
        MapNpc& npc = MapNpcs[map][npcSlot];
        npc = MapNpc{};
        npc.Num = static_cast<Integer>(num);
        npc.X = static_cast<Byte>(x);
        npc.Y = static_cast<Byte>(y);
        npc.Dir = static_cast<Integer>(dir);
        npc.HP = static_cast<Long>(Npcs[num].STR) * Npcs[num].DEF;
    }

    NpcEntry& Catalogue(int num, const std::string& name, int str, int def) {
        NpcEntry& e = Npcs[num];
        e.Name = name;
        e.STR = static_cast<Byte>(str);
        e.DEF = static_cast<Byte>(def);
        return e;
    }

    void TakeAll() {
        for (int slot = 1; slot <= SlotCount; ++slot) {
            transport_.Take(slot);
        }
    }

    std::string Text(const std::string& text, int color) {
        return Msg("PLAYERMSG", {text, std::to_string(color)});
    }

    std::deque<double> rolls_;
    int unscripted_ = 0;
};
