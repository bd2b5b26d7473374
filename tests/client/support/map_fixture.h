// A fixture for the map tests: fresh map tables and a program folder of its own, so that cache
// files and their folder start missing.
#pragma once

#include <unistd.h>

#include <QLineEdit>
#include <filesystem>
#include <string>
#include <vector>

#include "client/world/client_tables.h"
#include "common/program_folder.h"
#include "screen_fixture.h"

struct MapTest : ScreenTest {
    std::filesystem::path folder;

    void SetUp() override {
        ScreenTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("tavrin_" + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetProgramFolder(folder);
        CurrentMap = MapRecord{};
        StagingMap = MapRecord{};
        MapItems.Fill(MapItem{});
        StagingMapItems.Fill(MapItem{});
        MapNpcs.Fill(MapNpc{});
        StagingMapNpcs.Fill(MapNpc{});
        ResetDoorOpened();
        AwaitingMap = false;
        MapEditorActive = false;
        LocalPlayerIndex = 4;
    }

    void TearDown() override {
        ScreenTest::TearDown();
        std::filesystem::remove_all(folder);
    }
};

// Handles a message made of these pieces, each followed by the separator.
inline void DispatchPieces(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece + FieldSeparator;
    }
    DispatchServerMessage(text);
}

// A map with a value of its own in every field, negative numbers included.
inline MapRecord SampleMap(Long version = 3, Byte music = 5) {
    MapRecord map;
    map.Name = "Dale";
    map.MapVersion = version;
    map.Moral = 1;
    map.Up = 2;
    map.Down = -3;
    map.Left = 999;
    map.Right = 1000;
    map.Music = music;
    map.BootMap = 12;
    map.BootX = 15;
    map.BootY = 11;
    map.Shop = 255;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            MapTile& tile = map.Tile[x][y];
            const int n = 16 * y + x;
            tile.Ground = static_cast<Integer>(1000 + n);
            tile.Mask = static_cast<Integer>(-n);
            tile.Anim = static_cast<Integer>(n * 100);
            tile.Fringe = 32767;
            tile.Type = static_cast<Byte>(n % 7);
            tile.Arg1 = static_cast<Integer>(n);
            tile.Arg2 = -32768;
            tile.Arg3 = static_cast<Integer>(-n - 1);
        }
    }
    for (int n = 1; n <= MapNpcSlotCount; ++n) {
        map.Npc[n] = static_cast<Byte>(250 + n);
    }
    return map;
}
