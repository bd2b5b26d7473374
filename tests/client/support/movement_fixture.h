// What the movement and action tests share: the local player on a fresh map, a link to a
// scripted server whose received bytes each action can be checked against, and a settable clock.
#pragma once

#include <cstdint>
#include <string>

#include "client/input/player_movement.h"
#include "client/world/client_tables.h"
#include "dialog_fixture.h"

inline void ReleaseAllKeys() {
    HeldUp = HeldDown = HeldLeft = HeldRight = HeldShift = HeldCtrl = false;
}

inline constexpr int Local = 3;

// A fresh map and the local player standing at (7, 5) of map 5 facing down, on a link to a
// scripted server; the clock stands at 100000 until a test moves it.
class MovementTest : public LinkedGameTest {
  protected:
    void SetUp() override {
        LinkedGameTest::SetUp();
        SetTickSource([this] { return now; });
        CurrentMap = MapRecord{};
        for (MapNpc& npc : MapNpcs) {
            npc = MapNpc{};
        }
        ResetDoorOpened();
        ReleaseAllKeys();
        AwaitingMap = false;
        ChatInput.clear();
        LocalPlayerIndex = Local;
        PlacePlayer(Local, "Hero", 5, 7, 5);
        KnownPlayers[Local].Dir = DirDown;
    }

    void TearDown() override {
        ReleaseAllKeys();
        AwaitingMap = false;
        LinkedGameTest::TearDown();
    }

    static void PlacePlayer(int index, const char* name, Integer map, Byte x, Byte y) {
        KnownPlayer& player = KnownPlayers[index];
        player.Name = name;
        player.Map = map;
        player.X = x;
        player.Y = y;
    }

    // One frame's part of the moves: the step, then every slide.
    static void Frame() {
        TryStepLocalPlayer();
        for (int index = 1; index <= SlotCount; ++index) {
            if (PlayerInUse(index)) {
                StepPlayerOffset(index);
            }
        }
    }

    std::int32_t now = 100000;
};
