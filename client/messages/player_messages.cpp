// Handlers of the player messages.
#include "client/messages/player_messages.h"

#include <QLabel>
#include <QListWidget>
#include <array>
#include <string>

#include "client/view/game_window.h"
#include "client/view/inventory_list.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "client/world/sprite_slide.h"
#include "common/game_constants.h"
#include "common/ticks.h"

namespace {

// Brings the server's reports about players into KnownPlayers and the game window. Messages
// without a player number concern the local player and are dropped until LocalPlayerKnown() holds;
// those with a number write to that slot directly. Each handler reads all its fields into locals
// first and changes the tables only after the check. Where a list or label shows the data, it is
// refreshed after the table, because it is filled from there.
constexpr char FreeSpellLine[] = "<free spells slot>";

// Indexes the table with LocalPlayerIndex, so callers test LocalPlayerKnown() first.
KnownPlayer& LocalPlayer() {
    return KnownPlayers[LocalPlayerIndex];
}

// "playerhp", "playermp" and "playersp": the maximum, then the value cut to it, then the label.
template <typename Write>
void HandleVital(const MessageFields& fields, Long KnownPlayer::*maximumField, Write write,
                 Long KnownPlayer::*valueField, QLabel* GameWindow::*label) {
    // The member pointers pick the vital: for "playerhp" they are MaxHP, HP and lblHP, with
    // WritePlayerHP as the writer.
    FieldReader reader(fields);
    const Long maximum = reader.Number<Long>(1);
    const Long value = reader.Number<Long>(2);
    if (!reader.Ok() || !LocalPlayerKnown()) {
        return;
    }
    KnownPlayer& player = LocalPlayer();
    // The maximum must be stored before the value is written, because the write cuts to it. With
    // an old maximum of 40 and a message of 50 and 50, the other order would leave the value at
    // 40.
    player.*maximumField = maximum;
    write(static_cast<int>(LocalPlayerIndex), value);
    // A maximum below 1 gives no percentage, and 0 would divide by zero. Both numbers are stored
    // by now; only the label keeps its old text.
    if (maximum < 1) {
        return;
    }
    (frmVelmar().*label)
        ->setText(QString::number(VitalPercent(player.*valueField, maximum)) + QLatin1Char('%'));
}

}  // namespace

// Integer division cuts toward zero, so a negative result with a remainder is lowered by one to
// round down. 1 of 3 gives 100 / 3 = 33; -1 of 3 gives -100 / 3 = -33 with a remainder, hence -34.
// The maximum must not be 0.
long long VitalPercent(long long value, long long maximum) {
    const long long scaled = value * 100;
    long long percent = scaled / maximum;
    if (scaled % maximum != 0 && scaled < 0) {
        --percent;
    }
    return percent;
}

void HandlePlayerInv(const MessageFields& fields) {
    FieldReader reader(fields);
    // The slots are gathered here first, so a message that fails at a late slot does not leave a
    // mix of old and new items.
    std::array<InventorySlot, InventorySize> inventory;
    for (int s = 1; s <= InventorySize; ++s) {
        // Three fields a slot: slot 1 starts at field 1, slot 2 at field 4, slot 3 at field 7.
        const std::size_t k = 3 * static_cast<std::size_t>(s) - 2;
        InventorySlot& slot = inventory[static_cast<std::size_t>(s - 1)];
        slot.Num = reader.Number<Byte>(k);
        slot.Value = reader.Number<Long>(k + 1);
        slot.Dur = reader.Number<Integer>(k + 2);
    }
    if (!reader.Ok() || !LocalPlayerKnown()) {
        return;
    }
    for (int s = 1; s <= InventorySize; ++s) {
        LocalPlayer().Inv[s] = inventory[static_cast<std::size_t>(s - 1)];
    }
    // The list takes no arguments and has to be filled after the slots are in place.
    FillInventoryList();
}

void HandlePlayerInvUpdate(const MessageFields& fields) {
    FieldReader reader(fields);
    const int invSlot = reader.Index<Long>(1, 1, InventorySize);
    InventorySlot slot;
    slot.Num = reader.Number<Byte>(2);
    slot.Value = reader.Number<Long>(3);
    slot.Dur = reader.Number<Integer>(4);
    if (!reader.Ok() || !LocalPlayerKnown()) {
        return;
    }
    LocalPlayer().Inv[invSlot] = slot;
    // One slot changed, but the whole list is filled again.
    FillInventoryList();
}

void HandlePlayerWornEq(const MessageFields& fields) {
    FieldReader reader(fields);
    // The wire order is armor, weapon, helmet, shield; swapping two of these reads would go
    // unnoticed, as all are bytes.
    const Byte armor = reader.Number<Byte>(1);
    const Byte weapon = reader.Number<Byte>(2);
    const Byte helmet = reader.Number<Byte>(3);
    const Byte shield = reader.Number<Byte>(4);
    if (!reader.Ok() || !LocalPlayerKnown()) {
        return;
    }
    KnownPlayer& player = LocalPlayer();
    player.ArmorSlot = armor;
    player.WeaponSlot = weapon;
    player.HelmetSlot = helmet;
    player.ShieldSlot = shield;
    // The worn slots feed the inventory list as well, so it is filled again although no item
    // moved.
    FillInventoryList();
}

void HandlePlayerHP(const MessageFields& fields) {
    HandleVital(fields, &KnownPlayer::MaxHP, WritePlayerHP, &KnownPlayer::HP, &GameWindow::lblHP);
}

void HandlePlayerMP(const MessageFields& fields) {
    HandleVital(fields, &KnownPlayer::MaxMP, WritePlayerMP, &KnownPlayer::MP, &GameWindow::lblMP);
}

void HandlePlayerSP(const MessageFields& fields) {
    HandleVital(fields, &KnownPlayer::MaxSP, WritePlayerSP, &KnownPlayer::SP, &GameWindow::lblSP);
}

void HandlePlayerStats(const MessageFields& fields) {
    FieldReader reader(fields);
    // The order on the wire is STR, DEF, SPEED, MAGI.
    const Byte str = reader.Number<Byte>(1);
    const Byte def = reader.Number<Byte>(2);
    const Byte speed = reader.Number<Byte>(3);
    const Byte magi = reader.Number<Byte>(4);
    if (!reader.Ok() || !LocalPlayerKnown()) {
        return;
    }
    const int index = static_cast<int>(LocalPlayerIndex);
    WritePlayerSTR(index, str);
    WritePlayerDEF(index, def);
    WritePlayerSPEED(index, speed);
    WritePlayerMAGI(index, magi);
}

void HandlePlayerData(const MessageFields& fields) {
    FieldReader reader(fields);
    // The number comes from the message, so this works for any slot and needs no
    // LocalPlayerKnown() test.
    const int index = reader.Index<Long>(1, 1, SlotCount);
    const std::string name = reader.Text(2);
    const Integer sprite = reader.Number<Integer>(3);
    const Integer map = reader.Number<Integer>(4);
    const Byte x = reader.Number<Byte>(5);
    const Byte y = reader.Number<Byte>(6);
    const Byte dir = reader.Number<Byte>(7);
    const Byte access = reader.Number<Byte>(8);
    const Byte pk = reader.Number<Byte>(9);
    if (!reader.Ok()) {
        return;
    }
    WritePlayerName(index, name);
    WritePlayerSprite(index, sprite);
    // This also gives back the map number that HandleCheckForMap set to 0 for the other players.
    WritePlayerMap(index, map);
    WritePlayerX(index, x);
    WritePlayerY(index, y);
    WritePlayerDir(index, dir);
    WritePlayerAccess(index, access);
    WritePlayerPK(index, pk);
    KnownPlayer& player = KnownPlayers[index];
    // The reported tile is final, so a step still being drawn ends at once.
    player.Movement = MovementStanding;
    player.OffsetX = 0;
    player.OffsetY = 0;
    // For the local player the held direction keys are forgotten too, so a walk begun before the
    // message does not run on from the new place.
    if (index == LocalPlayerIndex) {
        HeldUp = false;
        HeldDown = false;
        HeldLeft = false;
        HeldRight = false;
    }
}

void HandlePlayerMove(const MessageFields& fields) {
    FieldReader reader(fields);
    const int index = reader.Index<Long>(1, 1, SlotCount);
    const Byte x = reader.Number<Byte>(2);
    const Byte y = reader.Number<Byte>(3);
    const Byte dir = reader.Number<Byte>(4);
    const Byte movement = reader.Number<Byte>(5);
    if (!reader.Ok()) {
        return;
    }
    // A move is handed on with its direction and movement so that it can be shown as a step,
    // unlike "playerxy", which sets the tile at once.
    TakeReportedStep(KnownPlayers[index], x, y, dir, movement);
}

void HandlePlayerDir(const MessageFields& fields) {
    FieldReader reader(fields);
    const int index = reader.Index<Long>(1, 1, SlotCount);
    const Byte dir = reader.Number<Byte>(2);
    if (!reader.Ok()) {
        return;
    }
    KnownPlayer& player = KnownPlayers[index];
    player.Dir = dir;
    // Turning ends any step being drawn; the tile itself stays as it is.
    player.OffsetX = 0;
    player.OffsetY = 0;
    player.Movement = MovementStanding;
}

void HandlePlayerXY(const MessageFields& fields) {
    FieldReader reader(fields);
    const Byte x = reader.Number<Byte>(1);
    const Byte y = reader.Number<Byte>(2);
    if (!reader.Ok() || !LocalPlayerKnown()) {
        return;
    }
    KnownPlayer& player = LocalPlayer();
    // Only the tile changes. The direction is not in the message and is kept.
    player.X = x;
    player.Y = y;
    player.Movement = MovementStanding;
    player.OffsetX = 0;
    player.OffsetY = 0;
}

void HandleAttack(const MessageFields& fields) {
    FieldReader reader(fields);
    const int index = reader.Index<Long>(1, 1, SlotCount);
    if (!reader.Ok()) {
        return;
    }
    KnownPlayer& player = KnownPlayers[index];
    // The mark and the time belong together: the time tells how long ago the strike began on the
    // client's clock.
    player.Striking = 1;
    player.LastStrikeAt = TickCount();
}

void HandleSpells(const MessageFields& fields) {
    FieldReader reader(fields);
    std::array<Byte, SpellSlotCount> spells;
    for (int s = 1; s <= SpellSlotCount; ++s) {
        // Field s holds the spell number of slot s, and 0 stands for a free slot.
        spells[static_cast<std::size_t>(s - 1)] = reader.Number<Byte>(static_cast<std::size_t>(s));
    }
    if (!reader.Ok() || !LocalPlayerKnown()) {
        return;
    }
    // The window is touched only from here on, so a malformed message neither opens the spell
    // panel nor empties its list.
    GameWindow& window = frmVelmar();
    window.picPlayerSpells->show();
    window.lstSpells->clear();
    KnownPlayer& player = LocalPlayer();
    for (int s = 1; s <= SpellSlotCount; ++s) {
        // Free slots get a line as well, so row s - 1 of the list is slot s. The spell's name is
        // copied into the line now; a later "updatespell" does not change it.
        const Byte spell = spells[static_cast<std::size_t>(s - 1)];
        player.Spell[s] = spell;
        window.lstSpells->addItem(
            spell != 0 ? WidgetText(std::to_string(s) + ": " + Spells[spell].Name.Trimmed())
                       : QString::fromLatin1(FreeSpellLine));
    }
    // Clearing the list dropped the selection, so the first slot is selected again.
    window.lstSpells->setCurrentRow(0);
}
