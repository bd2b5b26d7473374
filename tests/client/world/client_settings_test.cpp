// Reading tavrin.ini, and the client folder the build leaves.
#include "client/world/client_settings.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/program_folder.h"

namespace {

// Loads small settings files into the globals ServerAddress and WebAddress, and checks the folder
// that the build leaves for the client. WriteSettings puts a text into a temporary folder and
// returns its path, which goes straight to LoadClientSettings. The globals outlive each test, so a
// test has to load or set them before it reads them.
std::filesystem::path WriteSettings(const QTemporaryDir& dir, const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::path(dir.path().toStdString()) / "tavrin.ini";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // path is handed on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ClientSettings, ReadsBothKeysOfTheSettingsSection) {
    QTemporaryDir dir;
    LoadClientSettings(WriteSettings(
        dir, "[SETTINGS]\nServerAddress=game.example.org\nWebAddress=http://example.org/a,b\n"));
    // The web address holds a comma, which must come through as part of the value.
    EXPECT_EQ(ServerAddress, "game.example.org");
    EXPECT_EQ(WebAddress, "http://example.org/a,b");
}

TEST(ClientSettings, MissingFileKeyOrValueGivesTheDefaults) {
    QTemporaryDir dir;
    // Values unlike the defaults go in first, which shows that a missing file overwrites the
    // globals and does not just leave them alone.
    ServerAddress = "elsewhere";
    WebAddress = "somewhere";
    LoadClientSettings(std::filesystem::path(dir.path().toStdString()) / "missing.ini");
    EXPECT_EQ(ServerAddress, "127.0.0.1");
    EXPECT_EQ(WebAddress, "");

    LoadClientSettings(WriteSettings(dir, "[OTHER]\nServerAddress=10.0.0.1\n"));
    EXPECT_EQ(ServerAddress, "127.0.0.1");

    // A value of blanks counts as none and gives the default address.
    LoadClientSettings(WriteSettings(dir, "[SETTINGS]\nServerAddress=  \n"));
    EXPECT_EQ(ServerAddress, "127.0.0.1");
}

TEST(ClientFolder, BuildLeavesARunnableClientFolder) {
    // The test program lies in the build folder's tests/.
    const char* buildDir = std::getenv("VELMAR_BUILD_DIR");
    // Without the variable, the build folder is taken as the parent of the folder that holds this
    // program.
    const std::filesystem::path folder =
        (buildDir != nullptr ? std::filesystem::path(buildDir) : ExecutableFolder().parent_path()) /
        "client";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "tavrin"));
    for (const char* sub : {"gfx", "music", "maps"}) {
        EXPECT_TRUE(std::filesystem::is_directory(folder / sub)) << sub;
    }
    LoadClientSettings(folder / "tavrin.ini");
    EXPECT_EQ(ServerAddress, "127.0.0.1");
}

}  // namespace
