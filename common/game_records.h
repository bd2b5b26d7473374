// Records both programs hold alike: inventory slots, items, NPCs, shops, spells, shop trade
// lines, map cells and items on the ground, and the one table sized when it is filled (the
// classes).
#pragma once

#include <stdexcept>
#include <vector>

#include "common/bounded_table.h"
#include "common/fixed_text.h"
#include "common/game_constants.h"

using NameText = FixedText<NameLength>;

struct InventorySlot {
    Byte Num = 0;  // item number; 0 = empty slot
    Long Value = 0;
    Integer Dur = 0;
    friend bool operator==(const InventorySlot&, const InventorySlot&) = default;
};

struct ItemEntry {
    NameText Name;
    Integer Pic = 0;
    Byte Type = ItemTypeNone;
    Integer Data1 = 0;
    Integer Data2 = 0;
    Integer Data3 = 0;
    friend bool operator==(const ItemEntry&, const ItemEntry&) = default;
};

struct ShopTrade {
    Long GiveItem = 0;
    Long GiveValue = 0;
    Long GetItem = 0;
    Long GetValue = 0;
    friend bool operator==(const ShopTrade&, const ShopTrade&) = default;
};

// The NPC and shop records keep their sayings to SayChars characters: the server keeps the
// catalogue's full length, the client a shorter one.
template <int SayChars>
struct NpcRecord {
    NameText Name;
    FixedText<SayChars> AttackSay;  // blank = nothing said
    Integer Sprite = 0;
    Long SpawnSecs = 0;
    Byte Behavior = NpcBehaviorAttackOnSight;
    Byte Range = 0;
    Integer DropChance = 0;
    Byte DropItem = 0;
    Integer DropItemValue = 0;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    friend bool operator==(const NpcRecord&, const NpcRecord&) = default;
};

template <int SayChars>
struct ShopRecord {
    NameText Name;
    FixedText<SayChars> JoinSay;
    FixedText<SayChars> LeaveSay;
    Byte FixesItems = 0;
    BoundedTable<ShopTrade, 1, TradeLineCount> TradeItem;
    friend bool operator==(const ShopRecord&, const ShopRecord&) = default;
};

struct SpellEntry {
    NameText Name;
    Byte ClassReq = 0;  // 0 = every class; k = only class k - 1
    Byte LevelReq = 0;
    Byte Type = SpellTypeAddHP;
    Integer Data1 = 0;
    Integer Data2 = 0;
    Integer Data3 = 0;
    friend bool operator==(const SpellEntry&, const SpellEntry&) = default;
};

struct MapTile {
    Integer Ground = 0;
    Integer Mask = 0;
    Integer Anim = 0;
    Integer Fringe = 0;
    Byte Type = TileWalkable;
    Integer Arg1 = 0;
    Integer Arg2 = 0;
    Integer Arg3 = 0;
    friend bool operator==(const MapTile&, const MapTile&) = default;
};

struct MapItem {
    Byte Num = 0;  // 0 = free ground slot
    Long Value = 0;
    Integer Dur = 0;
    Byte X = 0;
    Byte Y = 0;
    friend bool operator==(const MapItem&, const MapItem&) = default;
};

// A table of entries 0..highest, sized when it is filled; an index outside it throws
// std::out_of_range, as the fixed tables do.
template <typename T>
class SizedTable {
  public:
    T& operator[](int index) {
        Check(index);
        return entries_[static_cast<std::size_t>(index)];
    }
    const T& operator[](int index) const {
        Check(index);
        return entries_[static_cast<std::size_t>(index)];
    }
    bool Contains(int index) const { return index >= 0 && index < Size(); }
    // Makes the table hold entries 0..highest, all blank; earlier entries are dropped.
    void Resize(int highest) {
        entries_.assign(static_cast<std::size_t>(highest < 0 ? 0 : highest + 1), T{});
    }
    int Size() const { return static_cast<int>(entries_.size()); }

  private:
    void Check(int index) const {
        if (!Contains(index)) {
            ThrowTableMiss();
        }
    }
    std::vector<T> entries_;
};
