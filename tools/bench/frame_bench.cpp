// Times the drawing of one full game frame against the frame's 50 ms: every cell with ground,
// mask and fringe, 20 ground items, 5 NPCs, 70 players with their names, the editor's letters and
// the map title, from the build's own sheets. Exits 1 when the goal is missed.
//
// Usage: frame_bench [client folder]   (default: the build's client folder beside tools/)
#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "client/view/drawing_surfaces.h"
#include "client/view/map_renderer.h"
#include "client/view/sheet_layout.h"
#include "client/view/text_drawing.h"
#include "client/world/client_tables.h"
#include "common/program_folder.h"

namespace {

constexpr int Runs = 200;
constexpr double GoalMs = 10.0;  // a fifth of a frame, so the rest of the frame has room

void FillBusiestMap() {
    CurrentMap.Name = "Velmar Village";
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            MapTile& tile = CurrentMap.Tile[x][y];
            tile.Ground = static_cast<Integer>((x + y) % TileBush);
            tile.Mask = TileBush;
            tile.Anim = TileTorchFlare;
            tile.Fringe = TileTreeTop;
            tile.Type = static_cast<Byte>(1 + (x + y) % 6);
        }
    }
    for (int slot = 1; slot <= MapItemSlotCount; ++slot) {
        Items[slot].Pic = static_cast<Integer>(slot % SheetItemCount);
        MapItems[slot] = {static_cast<Byte>(slot), 1, 0, static_cast<Byte>(slot % MapWidth),
                          static_cast<Byte>(slot % MapHeight)};
    }
    for (int slot = 1; slot <= MapNpcSlotCount; ++slot) {
        Npcs[slot].Sprite = static_cast<Integer>(slot);
        MapNpcs[slot] = {
            static_cast<Byte>(slot), static_cast<Byte>(slot), 3, DirLeft, 8, 0, 1, 0, 0};
    }
    for (int index = 1; index <= SlotCount; ++index) {
        KnownPlayer& player = KnownPlayers[index];
        player.Name = "Player" + std::to_string(index);
        player.Map = 1;
        player.Sprite = static_cast<Integer>(index % SheetSpriteCount);
        player.X = static_cast<Byte>(index % MapWidth);
        player.Y = static_cast<Byte>(index % MapHeight);
        player.OffsetY = -16;
        player.Dir = DirDown;
    }
    LocalPlayerIndex = 1;
    MapEditorActive = true;
}

void DrawFrame() {
    QPainter view(&BackBuffer);
    DrawMapLayers(view);
    for (int index = 1; index <= SlotCount; ++index) {
        DrawPlayerNameTag(view, index);
    }
    DrawEditorCellLetters(view);
    DrawMapTitle(view);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramFolder(argc > 1 ? std::filesystem::path(argv[1])
                              : ExecutableFolder().parent_path().parent_path() / "client");
    if (!LoadGraphicsSurfaces()) {
        return 2;
    }
    CreateGameFont("fixedsys", 18);
    FillBusiestMap();
    std::vector<double> runs;
    for (int i = 0; i < Runs; ++i) {
        AnimPhase = static_cast<Byte>(i % 2);
        const auto start = std::chrono::steady_clock::now();
        DrawFrame();
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(runs.begin(), runs.end());
    const double median = runs[runs.size() / 2];
    const bool met = median <= GoalMs;
    std::printf("full frame drawing: median %.2f ms, worst %.2f ms (goal %.1f ms) %s\n", median,
                runs.back(), GoalMs, met ? "ok" : "MISSED");
    return met ? 0 : 1;
}
