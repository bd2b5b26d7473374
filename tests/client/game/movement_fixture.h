// What the movement and action tests share: the local player on a fresh map, a link to a
// scripted server whose received bytes each action can be checked against, and a settable clock.
#pragma once

#include <cstdint>
#include <string>

#include "client/game/client_tables.h"
#include "client/game/player_movement.h"
#include "client/game/server_link.h"
#include "client/support/scripted_server.h"
#include "client/support/sent_requests.h"
#include "client/support/shown_bytes.h"
#include "screen_fixture.h"

inline void ReleaseAllKeys() {
    HeldUp = HeldDown = HeldLeft = HeldRight = HeldShift = HeldCtrl = false;
}

inline constexpr int Local = 3;

// A fresh map and the local player standing at (7, 5) of map 5 facing down, on a link to a
// scripted server; the clock stands at 100000 until a test moves it.
class MovementTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        PrepareServerLink("127.0.0.1", server.Port());
        ASSERT_TRUE(OpenServerLink());
        ASSERT_TRUE(server.WaitForPeer());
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
        ScreenTest::TearDown();
    }

    static void PlacePlayer(int index, const char* name, Integer map, Byte x, Byte y) {
        KnownPlayer& player = KnownPlayers[index];
        player.Name = name;
        player.Map = map;
        player.X = x;
        player.Y = y;
    }

    std::string SentSoFar() { return ::SentSoFar(server); }

    // One frame's part of the moves: the step, then every slide.
    static void Frame() {
        TryStepLocalPlayer();
        for (int index = 1; index <= SlotCount; ++index) {
            if (PlayerInUse(index)) {
                StepPlayerOffset(index);
            }
        }
    }

    ScriptedServer server;
    std::int32_t now = 100000;
};
