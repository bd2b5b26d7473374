// The starter world as the build leaves it in build/server, read with the server's own decoders:
// every map can be reached on foot from where new characters start, NPCs and items stand only
// where a player can reach them, and every warp, edge and boot place ends on a cell to stand on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "server/world/catalogue_files.h"
#include "server/world/map_files.h"

namespace {

namespace fs = std::filesystem;

// Loads the built maps and catalogues once for the suite, walks the world cell by cell from the
// start place, and holds the maps against what the walk reached. The walk runs twice, with key
// doors open and with them shut, so that a key can be shown to be obtainable without passing a
// door. The cases only read the shared tables, so their order does not matter. The files are
// sought under VELMAR_BUILD_DIR, or under the current directory when it is not set.
fs::path BuiltServer() {
    const char* build = std::getenv("VELMAR_BUILD_DIR");
    return fs::path(build ? build : ".") / "server";
}

// The defaulted comparison orders by map, then x, then y, which is what lets a Place be kept in a
// std::set.
struct Place {
    int map, x, y;
    auto operator<=>(const Place&) const = default;
};

std::string Named(const Place& place) {
    return "map " + std::to_string(place.map) + " (" + std::to_string(place.x) + ", " +
           std::to_string(place.y) + ")";
}

// The maps and catalogues the build wrote, loaded once for every case.
class StarterWorld : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const auto& entry : fs::directory_iterator(BuiltServer() / "maps")) {
            const std::string stem = entry.path().stem().string();
            // The number follows a prefix of three letters: the stem map12 gives 12. A stem with
            // no number there makes stoi throw, and the setup fails.
            const int number = std::stoi(stem.substr(3));
            DecodeMap(*ReadWholeFile(entry.path()), maps_[number]);
        }
        const IniDocument items = IniDocument::Load(BuiltServer() / "data" / "items.ini");
        const IniDocument npcs = IniDocument::Load(BuiltServer() / "data" / "npcs.ini");
        const IniDocument shops = IniDocument::Load(BuiltServer() / "data" / "shops.ini");
        const IniDocument spells = IniDocument::Load(BuiltServer() / "data" / "spells.ini");
        for (int n = 1; n <= 255; ++n) {
            ReadItemEntry(items, n, items_[n]);
            ReadNpcEntry(npcs, n, npcs_[n]);
            ReadShopEntry(shops, n, shops_[n]);
            ReadSpellEntry(spells, n, spells_[n]);
        }
        // Both walks look up cells and neighbours in maps_, so they have to come after the maps
        // are loaded.
        reached_ = ReachOnFoot(true);
        reachedWithoutKeys_ = ReachOnFoot(false);
    }

    // Tiles are indexed by x first, then y. The map lookup throws for an unknown number, so a
    // place that is not known to be on a built map goes through Standable first.
    static const MapTile& Cell(const Place& p) { return maps_.at(p.map).Tile[p.x][p.y]; }
    static bool InGrid(int x, int y) { return x >= 0 && x < MapWidth && y >= 0 && y < MapHeight; }
    // A cell of a built map that a player may step onto; a key door counts, as its key is
    // checked to be within reach.
    static bool Standable(const Place& p) {
        // The order counts: the map and the grid are checked before Cell reads the tile, so a
        // place on an unbuilt map or outside the grid is simply not standable.
        return maps_.contains(p.map) && InGrid(p.x, p.y) && Cell(p).Type != TileBlocked;
    }

    // Where a player who stands at p ends up after a step in dir, crossing edges and warps; key
    // doors let it through only when it is known to carry their keys.
    static std::optional<Place> StepFrom(const Place& p, int dir, bool keysCarried = true) {
        const MapRecord& map = maps_.at(p.map);
        // Directions are 0 up, 1 down, 2 left and 3 right; the links of a map are listed in the
        // same order below.
        const int dx[] = {0, 0, -1, 1};
        const int dy[] = {-1, 1, 0, 0};
        Place to{p.map, p.x + dx[dir], p.y + dy[dir]};
        if (!InGrid(to.x, to.y)) {
            const int links[] = {map.Up, map.Down, map.Left, map.Right};
            // A link below 1 means that the map has no neighbour on that side, so its edge acts as
            // a wall.
            if (links[dir] < 1) {
                return std::nullopt;
            }
            // The coordinate along the edge is kept and the other one enters from the opposite
            // side. A step right from (15, 4) lands on (0, 4) of map.Right, and a step up from (3,
            // 0) on (3, 11) of map.Up.
            to = {links[dir], dir >= 2 ? (dir == 2 ? 15 : 0) : p.x,
                  dir < 2 ? (dir == 0 ? 11 : 0) : p.y};
        }
        if (!Standable(to) || (!keysCarried && Cell(to).Type == TileKey)) {
            return std::nullopt;
        }
        const MapTile& cell = Cell(to);
        // The step ends on the warp's target, not on the warp cell. The target is returned
        // unchecked; the warp case below tests each one.
        if (cell.Type == TileWarp) {
            return Place{cell.Arg1, cell.Arg2, cell.Arg3};
        }
        return to;
    }

    // A breadth-first walk. A place is queued only when insert reports it as new, so circles
    // between maps come to an end and no place is expanded twice.
    static std::set<Place> ReachOnFoot(bool keysCarried) {
        std::set<Place> reached{{1, 8, 6}};
        std::queue<Place> next;
        next.push({1, 8, 6});
        while (!next.empty()) {
            const Place at = next.front();
            next.pop();
            for (int dir = 0; dir < 4; ++dir) {
                if (const auto to = StepFrom(at, dir, keysCarried);
                    to && reached.insert(*to).second) {
                    next.push(*to);
                }
            }
        }
        return reached;
    }

    static inline std::map<int, MapRecord> maps_;
    // Items and NPCs also have an entry 0, which the setup does not load, so an empty NPC slot,
    // which holds 0, can still be used as an index.
    static inline BoundedTable<ItemEntry, 0, 255> items_;
    static inline BoundedTable<NpcEntry, 0, 255> npcs_;
    static inline BoundedTable<ShopEntry, 1, 255> shops_;
    static inline BoundedTable<SpellEntry, 1, 255> spells_;
    // The ends of all steps with key doors open. The set below comes from the same walk with the
    // doors shut, so it is contained in this one.
    static inline std::set<Place> reached_;
    static inline std::set<Place> reachedWithoutKeys_;
};

TEST_F(StarterWorld, EveryMapIsReachedOnFootFromWhereNewCharactersStart) {
    // With few or no maps loaded, the loops of these cases would pass with little to check.
    ASSERT_GE(maps_.size(), 4u);
    // The walk puts this place in its result without testing it, so it is confirmed here.
    ASSERT_TRUE(Standable({1, 8, 6}));
    EXPECT_NE(maps_.at(1).Moral, MapMoralNone) << "the town is a safe zone";
    std::set<int> reachedMaps;
    for (const Place& place : reached_) {
        reachedMaps.insert(place.map);
    }
    for (const auto& [number, map] : maps_) {
        EXPECT_TRUE(reachedMaps.contains(number)) << map.Name.Trimmed();
        EXPECT_FALSE(map.Name.IsBlank()) << "map " << number;
        EXPECT_GE(map.Music, 1) << map.Name.Trimmed();
        EXPECT_LE(map.Music, 3) << map.Name.Trimmed();
    }
}

TEST_F(StarterWorld, NpcsAndItemsStandOnlyWhereAPlayerCanReachThem) {
    for (const auto& [number, map] : maps_) {
        // Walkable cells out of reach are accepted on a map without NPCs. A single filled slot
        // makes all of its walkable cells subject to the check below; item cells are checked
        // either way.
        bool hasNpcs = false;
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            if (map.Npc[slot] != 0) {
                hasNpcs = true;
                EXPECT_FALSE(npcs_[map.Npc[slot]].Name.IsBlank()) << map.Name.Trimmed();
            }
        }
        int npcGround = 0;
        for (int y = 0; y < MapHeight; ++y) {
            for (int x = 0; x < MapWidth; ++x) {
                const Place place{number, x, y};
                const MapTile& cell = Cell(place);
                // NPCs are placed on walkable cells and step onto walkable and item cells.
                if (cell.Type == TileItem || (hasNpcs && cell.Type == TileWalkable)) {
                    EXPECT_TRUE(reached_.contains(place)) << "out of reach: " << Named(place);
                }
                if (cell.Type == TileItem) {
                    EXPECT_FALSE(items_[cell.Arg1].Name.IsBlank()) << Named(place);
                }
                // Adds 1 for a walkable cell. Item cells do not count, since an NPC may step onto
                // one but is not placed there.
                npcGround += cell.Type == TileWalkable;
            }
        }
        if (hasNpcs) {
            EXPECT_GT(npcGround, 0) << map.Name.Trimmed() << " has no ground for its NPCs";
        }
    }
}

TEST_F(StarterWorld, EveryWarpEdgeBootPlaceAndDoorLeadsWhereAPlayerCanStand) {
    // Every key lies on an item cell, or is dropped by an NPC of a map, reached without it.
    std::set<int> keysWithinReach;
    // The walk with shut doors is used, so a key lying behind its own door does not count. Neither
    // does a key behind some other door: each one has to be obtainable before any door is opened.
    for (const Place& place : reachedWithoutKeys_) {
        if (Cell(place).Type == TileItem) {
            keysWithinReach.insert(Cell(place).Arg1);
        }
        for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
            // Drops of all kinds go in, as does what the unloaded entry 0 holds for an empty slot.
            // The extra numbers do no harm, because a door looks up its own key alone.
            keysWithinReach.insert(npcs_[maps_.at(place.map).Npc[slot]].DropItem);
        }
    }
    for (const auto& [number, map] : maps_) {
        if (map.BootMap > 0) {
            const Place boot{map.BootMap, map.BootX, map.BootY};
            // Standable comes first because Cell would throw for a map that was not built. Unlike
            // a warp target, a boot place must also have been reached by the walk.
            EXPECT_TRUE(Standable(boot) && Cell(boot).Type != TileWarp && reached_.contains(boot))
                << map.Name.Trimmed() << " boots to " << Named(boot);
        }
        for (int y = 0; y < MapHeight; ++y) {
            for (int x = 0; x < MapWidth; ++x) {
                const Place place{number, x, y};
                const MapTile& cell = Cell(place);
                if (cell.Type == TileWarp) {
                    const Place to{cell.Arg1, cell.Arg2, cell.Arg3};
                    // A target that is itself a warp is refused, as StepFrom follows one warp and
                    // no further.
                    EXPECT_TRUE(Standable(to) && Cell(to).Type != TileWarp)
                        << Named(place) << " warps to " << Named(to);
                }
                if (cell.Type == TileKey) {
                    EXPECT_EQ(items_[cell.Arg1].Type, ItemTypeKey) << Named(place);
                    EXPECT_TRUE(keysWithinReach.contains(cell.Arg1)) << Named(place);
                }
                if (cell.Type == TileKeyOpen) {
                    // An ASSERT, as the next line would index outside the grid if this did not
                    // hold.
                    ASSERT_TRUE(InGrid(cell.Arg1, cell.Arg2)) << Named(place);
                    EXPECT_EQ(Cell({number, cell.Arg1, cell.Arg2}).Type, TileKey) << Named(place);
                }
                // A step over an edge with a neighbour lands on a cell to stand on.
                const bool edges[] = {y == 0, y == MapHeight - 1, x == 0, x == MapWidth - 1};
                // Edges and links share the order of StepFrom's directions, so dir serves for
                // both. A corner belongs to two edges: (0, 0) is tried both up and left.
                const int links[] = {map.Up, map.Down, map.Left, map.Right};
                for (int dir = 0; dir < 4; ++dir) {
                    // Nobody stands on a blocked cell or stays on a warp, so no step starts from
                    // there.
                    if (edges[dir] && links[dir] > 0 && Standable(place) && cell.Type != TileWarp) {
                        EXPECT_TRUE(StepFrom(place, dir).has_value())
                            << "the edge at " << Named(place) << " leads nowhere";
                    }
                }
            }
        }
    }
}

TEST_F(StarterWorld, TheTownShopTradesInGoldAndNamesOnlyRealEntries) {
    ASSERT_EQ(items_[1].Type, ItemTypeCurrency) << "shops and repairs count item 1 as gold";
    const MapRecord& town = maps_.at(1);
    // The shop table starts at 1, so the number is asserted before it is used as an index.
    ASSERT_GT(town.Shop, 0);
    const ShopEntry& shop = shops_[town.Shop];
    EXPECT_EQ(shop.FixesItems, 1);
    bool keeper = false;
    for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
        keeper = keeper || npcs_[town.Npc[slot]].Behavior == NpcBehaviorShopKeeper;
    }
    EXPECT_TRUE(keeper);
    // No line is skipped, so the town shop must have all of its trade lines filled.
    for (int line = 1; line <= TradeLineCount; ++line) {
        const ShopTrade& trade = shop.TradeItem[line];
        EXPECT_FALSE(items_[trade.GiveItem].Name.IsBlank()) << "line " << line;
        EXPECT_FALSE(items_[trade.GetItem].Name.IsBlank()) << "line " << line;
        EXPECT_GT(trade.GiveValue, 0) << "line " << line;
    }
    // Data1 of a spell item is a spell number, and Data1 of a spell that gives an item is an item
    // number, so the references run both ways between the tables. NPCs and spells with a blank
    // name are passed over as unused.
    for (int n = 1; n <= 255; ++n) {
        if (items_[n].Type == ItemTypeSpell) {
            EXPECT_FALSE(spells_[items_[n].Data1].Name.IsBlank()) << items_[n].Name.Trimmed();
        }
        if (!npcs_[n].Name.IsBlank() && npcs_[n].DropItem != 0) {
            EXPECT_FALSE(items_[npcs_[n].DropItem].Name.IsBlank()) << npcs_[n].Name.Trimmed();
        }
        if (spells_[n].Type == SpellTypeGiveItem && !spells_[n].Name.IsBlank()) {
            EXPECT_FALSE(items_[spells_[n].Data1].Name.IsBlank()) << spells_[n].Name.Trimmed();
        }
    }
}

}  // namespace
