// Creating, checking and releasing the view's surfaces.
#include "client/view/drawing_surfaces.h"

#include <QString>
#include <filesystem>

#include "client/client_startup.h"
#include "client/view/game_window.h"
#include "client/view/message_boxes.h"
#include "client/view/sheet_layout.h"
#include "common/program_folder.h"

QImage BackBuffer;
QImage SpriteSheet;
QImage TileSheet;
QImage ItemSheet;

namespace {

// A sheet converted once so that its pure black pixels are transparent and every other pixel
// opaque: drawing it with the painter's usual blending is the colour-keyed copy.
QImage LoadKeyedSheet(const std::string& path) {
    const QImage file(QString::fromStdString(path));
    if (file.isNull()) {
        return {};
    }
    QImage sheet = file.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < sheet.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(sheet.scanLine(y));
        for (int x = 0; x < sheet.width(); ++x) {
            line[x] = (line[x] & 0x00ffffffu) == 0 ? 0u : (line[x] | 0xff000000u);
        }
    }
    return sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void GiveUpForMissingGraphics() {
    ReleaseDirectDraw();
    ShowMessageBox(MissingGraphicsText());
    ShutdownClient();
}

}  // namespace

std::string GraphicsFolder() {
    return ProgramFolder().string() + "/gfx/";
}

std::string MissingGraphicsText() {
    return "You dont have the graphics files in the " + GraphicsFolder() + " directory!";
}

void StartDirectDraw() {
    frmVelmar().show();
    // Entering the game again (a server may say so more than once) keeps the sheets it has.
    if (!SurfacesReady()) {
        LoadGraphicsSurfaces();
    }
}

bool LoadGraphicsSurfaces() {
    const std::string folder = GraphicsFolder();
    for (const char* name : {"items.bmp", "tiles.bmp", "sprites.bmp"}) {
        if (!std::filesystem::exists(folder + name)) {
            GiveUpForMissingGraphics();
            return false;
        }
    }
    BackBuffer = QImage(ViewWidth, ViewHeight, QImage::Format_RGB32);
    BackBuffer.fill(Qt::black);
    SpriteSheet = LoadKeyedSheet(folder + "sprites.bmp");
    TileSheet = LoadKeyedSheet(folder + "tiles.bmp");
    ItemSheet = LoadKeyedSheet(folder + "items.bmp");
    // A sheet that is there but cannot be read is as good as missing.
    if (!SurfacesReady()) {
        GiveUpForMissingGraphics();
        return false;
    }
    return true;
}

void ReleaseDirectDraw() {
    SpriteSheet = QImage();
    TileSheet = QImage();
    ItemSheet = QImage();
    BackBuffer = QImage();
}

bool IsDisplayLost() {
    return !SurfacesReady();
}

bool SurfacesReady() {
    return !BackBuffer.isNull() && !SpriteSheet.isNull() && !TileSheet.isNull() &&
           !ItemSheet.isNull();
}
