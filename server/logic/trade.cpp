// Shops: the trade window, one trade row, repairs.
#include "server/logic/trade.h"

#include <cstdint>
#include <string>

#include "server/connections/player_connections.h"
#include "server/connections/send_primitives.h"
#include "server/connections/server_messages.h"
#include "server/logic/items.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Serves the shop of the character's map and repairs worn-down equipment for gold. ShopHere finds
// the shop for both the trade window and a trade; a trade then checks room and payment before it
// changes the pack. Repairs work out a price per durability point and restore the item fully, or
// as far as the carried gold goes.
constexpr int GoldItem = 1;

constexpr char NoShopHere[] = "There is no shop here.";
constexpr char TradeInventoryFull[] = "Trade unsuccessful, inventory full.";
constexpr char TradeFailed[] = "Trade unsuccessful.";
constexpr char TradeDone[] = "The trade was successful!";
constexpr char OnlyEquipmentFixed[] = "You can only fix weapons, armors, helmets, and shields.";
constexpr char NoInventorySpace[] = "You have no inventory space left!";
constexpr char PerfectCondition[] = "This item is in perfect condition!";
constexpr char NoGoldToFix[] = "Insufficient gold to fix this item!";

// The shop of the map the character stands on, 0 when it has none.
int ShopHere(int slot) {
    const int map = GetCharMap(slot);
    // Both numbers are checked against their tables, so a map that names a shop outside the table
    // counts as having none.
    if (!Maps.Contains(map)) {
        return 0;
    }
    const int shop = Maps[map].Shop;
    return Shops.Contains(shop) ? shop : 0;
}

// A range test, so it holds only while the equipment types are numbered in a row from weapon to
// shield.
bool IsRepairable(int type) {
    return type >= ItemTypeWeapon && type <= ItemTypeShield;
}

// A whole quotient, an exact half going to the even neighbour.
std::int64_t DivideRoundedHalfEven(std::int64_t dividend, std::int64_t divisor) {
    // Expects a dividend of 0 or more and a positive divisor. 5 / 2 has an exact half and an even
    // quotient, so it stays 2; 7 / 2 goes from 3 to 4.
    std::int64_t quotient = dividend / divisor;
    const std::int64_t twiceRest = 2 * (dividend % divisor);
    if (twiceRest > divisor || (twiceRest == divisor && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

// Half the points times the price per point, but never free.
std::int64_t RepairPrice(std::int64_t points, std::int64_t pricePerPoint) {
    // Multiplying before halving keeps odd counts exact: 7 points at 3 cost 21 / 2 = 10. One point
    // at 1 would come to 0 and is raised to 1.
    const std::int64_t price = points * pricePerPoint / 2;
    return price < 1 ? 1 : price;
}

}  // namespace

void HandleTrade(int slot) {
    const int shop = ShopHere(slot);
    if (shop == 0) {
        SendSlotText(slot, NoShopHere, ColorLightRed);
        return;
    }
    SendShopTradeList(slot, shop);
}

void HandleTradeRequest(int slot, Long tradeRow) {
    // The row number comes from the client and indexes the shop's rows below, so it is checked
    // first.
    if (tradeRow < 1 || tradeRow > TradeLineCount) {
        BootWithReason(slot, "Trade Request Modification");
        return;
    }
    const int shop = ShopHere(slot);
    if (shop == 0) {
        SendSlotText(slot, TradeInventoryFull, ColorLightRed);
        return;
    }
    // A copy: the row as it reads now, whatever the sends below let happen to the shop.
    const ShopTrade row = Shops[shop].TradeItem[tradeRow];
    // Room is tested while the payment is still in the pack, so a slot that the payment would free
    // does not count.
    if (PickInventorySlotFor(slot, row.GetItem) == 0) {
        SendSlotText(slot, TradeInventoryFull, ColorLightRed);
        return;
    }
    if (CountCarriedItem(slot, row.GiveItem) < row.GiveValue) {
        SendSlotText(slot, TradeFailed, ColorLightRed);
        return;
    }
    // Nothing is taken until both checks have passed, so a refused trade costs nothing.
    RemoveInventoryItem(slot, row.GiveItem, row.GiveValue);
    AddInventoryItem(slot, row.GetItem, row.GetValue);
    SendSlotText(slot, TradeDone, ColorLightYellow);
}

void HandleFixItem(int slot, Long invSlot) {
    // A slot outside the pack reads as item 0 and gets the same refusal as an empty one.
    const int itemNum = invSlot >= 1 && invSlot <= InventorySize
                            ? GetCharInvItemNum(slot, static_cast<int>(invSlot))
                            : 0;
    if (itemNum == 0 || !IsRepairable(Items[itemNum].Type)) {
        SendSlotText(slot, OnlyEquipmentFixed, ColorLightRed);
        return;
    }
    if (PickInventorySlotFor(slot, itemNum) == 0) {
        SendSlotText(slot, NoInventorySpace, ColorLightRed);
        return;
    }
    const ItemEntry& item = Items[itemNum];
    // At least 1, which also keeps the division of the gold below from dividing by zero. Data2 of
    // 12 gives 2, and 4 gives 1.
    const std::int64_t pricePerPoint = item.Data2 / 5 < 1 ? 1 : item.Data2 / 5;
    const int slotIndex = static_cast<int>(invSlot);
    const std::int64_t missing = item.Data1 - GetCharInvItemDur(slot, slotIndex);
    const std::int64_t fullPrice = RepairPrice(missing, pricePerPoint);
    if (missing <= 0) {
        SendSlotText(slot, PerfectCondition, ColorBrightWhite);
        return;
    }
    const std::int64_t gold = CountCarriedItem(slot, GoldItem);
    // With this much gold the partial repair below buys at least one point.
    if (gold < pricePerPoint) {
        SendSlotText(slot, NoGoldToFix, ColorLightRed);
        return;
    }
    // With 25 gold, a price of 10 and 20 points missing, the full price is 100. The gold buys 25 /
    // 10 = 2 points, the half going to the even 2, and they cost 2 x 10 / 2 = 10. Gold below the
    // full price cannot buy more than is missing, so the durability stays within Data1.
    if (gold < fullPrice) {
        const std::int64_t points = DivideRoundedHalfEven(gold, pricePerPoint);
        const std::int64_t price = RepairPrice(points, pricePerPoint);
        RemoveInventoryItem(slot, GoldItem, static_cast<Long>(price));
        SetCharInvItemDur(slot, slotIndex, GetCharInvItemDur(slot, slotIndex) + points);
        SendSlotText(slot, "Item has been partially fixed for " + std::to_string(price) + " gold!",
                     ColorLightBlue);
        return;
    }
    RemoveInventoryItem(slot, GoldItem, static_cast<Long>(fullPrice));
    SetCharInvItemDur(slot, slotIndex, item.Data1);
    SendSlotText(slot, "Item has been totally restored for " + std::to_string(fullPrice) + " gold!",
                 ColorLightBlue);
}
