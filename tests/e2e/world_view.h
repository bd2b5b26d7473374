// What one player knows of the world, kept from the server's messages as a client keeps it: the
// map's cells and open doors, its NPCs and ground items, the player's place, inventory and HP,
// and the ways over open cells.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/game_constants.h"
#include "e2e/account_world.h"

struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

inline int CellDistance(Cell a, Cell b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}
inline int DirectionTo(Cell from, Cell to) {
    return to.y < from.y ? DirUp : to.y > from.y ? DirDown : to.x < from.x ? DirLeft : DirRight;
}
inline int StepDx(int dir) {
    return dir == DirLeft ? -1 : dir == DirRight ? 1 : 0;
}
inline int StepDy(int dir) {
    return dir == DirUp ? -1 : dir == DirDown ? 1 : 0;
}

struct WorldView {
    struct Npc {
        int num = 0, x = 0, y = 0;
    };
    struct Ground {
        int num = 0, value = 0, x = 0, y = 0;
    };
    struct Carry {
        int num = 0, value = 0;
    };
    static constexpr int TileBlockedType = 1;
    static constexpr int TileKeyType = 5;

    std::string slot;
    bool awaitingMap = false;
    int map = 0, x = 0, y = 0, dir = 0;
    std::string mapName;
    std::array<int, MapWidth * MapHeight> types{};
    std::array<bool, MapWidth * MapHeight> doorOpen{};
    std::array<Npc, MapNpcSlotCount + 1> npcs{};
    std::array<Ground, MapItemSlotCount + 1> ground{};
    std::array<Carry, InventorySize + 1> inventory{};
    int hp = 0, fullHp = 0;

    static int Number(const std::string& text) {
        const long value = std::strtol(text.c_str(), nullptr, 10);
        return static_cast<int>(value);
    }
    static std::size_t Index(Cell c) { return static_cast<std::size_t>(c.y * MapWidth + c.x); }
    static bool InGrid(Cell c) { return c.x >= 0 && c.x < MapWidth && c.y >= 0 && c.y < MapHeight; }
    Cell Here() const { return {x, y}; }

    // Keeps what the message tells of the world; the text of a message to the player when it is
    // one (nothing otherwise).
    std::optional<std::string> Take(const Pieces& m) {
        const std::string& name = m.front();
        auto field = [&m](std::size_t i) { return i < m.size() ? Number(m[i]) : 0; };
        // Slot numbers come from the server; one beyond a table is kept in its unused slot 0.
        auto within = [&field](std::size_t i, std::size_t size) {
            const auto at = static_cast<std::size_t>(field(i));
            return at < size ? at : 0;
        };
        if (name == "LOGINOK") {
            slot = m.size() > 1 ? m[1] : "";
        } else if (name == "CHECKFORMAP") {
            awaitingMap = true;
        } else if (name == "MAPDATA") {
            map = field(1);
            mapName = m.size() > 2 ? m[2] : "";
            for (std::size_t cell = 0; cell < types.size(); ++cell) {
                types[cell] = field(14 + 8 * cell + 4);
                doorOpen[cell] = false;
            }
        } else if (name == "MAPITEMDATA") {
            for (std::size_t slot = 1; slot <= MapItemSlotCount; ++slot) {
                const std::size_t at = 1 + 5 * (slot - 1);
                ground[slot] = {field(at), field(at + 1), field(at + 3), field(at + 4)};
            }
        } else if (name == "SPAWNITEM") {
            ground[within(1, ground.size())] = {field(2), field(3), field(5), field(6)};
        } else if (name == "MAPNPCDATA") {
            for (std::size_t slot = 1; slot <= MapNpcSlotCount; ++slot) {
                const std::size_t at = 1 + 4 * (slot - 1);
                npcs[slot] = {field(at), field(at + 1), field(at + 2)};
            }
        } else if (name == "SPAWNNPC") {
            npcs[within(1, npcs.size())] = {field(2), field(3), field(4)};
        } else if (name == "NPCMOVE") {
            npcs[within(1, npcs.size())].x = field(2);
            npcs[within(1, npcs.size())].y = field(3);
        } else if (name == "NPCDEAD") {
            npcs[within(1, npcs.size())].num = 0;
        } else if (name == "PLAYERDATA" && m.size() > 7 && m[1] == slot && field(4) != 0) {
            map = field(4);
            x = field(5);
            y = field(6);
            dir = field(7);
        } else if (name == "PLAYERXY") {
            x = field(1);
            y = field(2);
        } else if (name == "PLAYERINV") {
            for (std::size_t slot = 1; slot <= InventorySize; ++slot) {
                inventory[slot] = {field(1 + 3 * (slot - 1)), field(2 + 3 * (slot - 1))};
            }
        } else if (name == "PLAYERINVUPDATE") {
            inventory[within(1, inventory.size())] = {field(2), field(3)};
        } else if (name == "PLAYERHP") {
            fullHp = field(1);
            hp = field(2);
        } else if (name == "MAPKEY") {
            const Cell door{field(1), field(2)};
            if (InGrid(door)) {
                doorOpen[Index(door)] = field(3) == 1;
            }
        } else if (name == "PLAYERMSG" || name == "MAPMSG" || name == "GLOBALMSG") {
            return m.size() > 1 ? m[1] : "";
        }
        return std::nullopt;
    }

    // The inventory slot holding an item, 0 when none.
    int InventorySlotOf(int num) const {
        for (int slot = 1; slot <= InventorySize; ++slot) {
            if (inventory[static_cast<std::size_t>(slot)].num == num) {
                return slot;
            }
        }
        return 0;
    }
    int Carried(int num) const {
        const int slot = InventorySlotOf(num);
        return slot == 0 ? 0 : inventory[static_cast<std::size_t>(slot)].value;
    }

    // A cell a player may step onto: not blocked, not a closed door, and (unless it goes through
    // them) with no NPC on it.
    bool Open(Cell c, bool throughNpcs = false) const {
        const int type = types[Index(c)];
        if (type == TileBlockedType || (type == TileKeyType && !doorOpen[Index(c)])) {
            return false;
        }
        for (std::size_t slot = 1; slot < npcs.size() && !throughNpcs; ++slot) {
            if (npcs[slot].num > 0 && npcs[slot].x == c.x && npcs[slot].y == c.y) {
                return false;
            }
        }
        return true;
    }

    // The first step of a shortest way over open cells to the target (or beside it), trying the
    // directions in the order given.
    std::optional<int> FirstStepToward(Cell target, bool besideIsEnough,
                                       std::array<int, 4> order = {DirUp, DirDown, DirLeft,
                                                                   DirRight},
                                       bool throughNpcs = false) const {
        std::array<int, MapWidth * MapHeight> firstDir;
        firstDir.fill(-1);
        std::deque<Cell> next{Here()};
        firstDir[Index(Here())] = 4;
        while (!next.empty()) {
            const Cell at = next.front();
            next.pop_front();
            const int via = firstDir[Index(at)];
            if ((at == target || (besideIsEnough && CellDistance(at, target) == 1)) && via != 4) {
                return via;
            }
            for (int dir : order) {
                const Cell to{at.x + StepDx(dir), at.y + StepDy(dir)};
                if (!InGrid(to) || firstDir[Index(to)] != -1 ||
                    (!Open(to, throughNpcs) && !(to == target && !besideIsEnough))) {
                    continue;
                }
                firstDir[Index(to)] = via == 4 ? dir : via;
                next.push_back(to);
            }
        }
        return std::nullopt;
    }
};

// Answers a pending map check with "yes" and reads the map until it is done, each message given
// to take.
template <typename Take>
void FinishMapTransfer(GameClient& client, WorldView& view, Take take) {
    while (view.awaitingMap) {
        view.awaitingMap = false;
        client.Send("needmap", {"yes"});
        for (const Pieces& message : client.Until("MAPDONE")) {
            take(message);
        }
    }
}
