// Removing the temporary files of interrupted saves: only those a save of the server makes, in
// the three folders it saves into.
#include "server/world/stale_files.h"

#include <filesystem>
#include <map>
#include <string>

#include "storage_fixture.h"

namespace {

class StaleFiles : public StorageTest {};

TEST_F(StaleFiles, OnlyTheTemporaryFilesOfTheServersOwnSavesAreRemoved) {
    MakeFolders({"data", "maps", "accounts", "logs"});
    struct Case {
        const char* file;
        bool removed;
    };
    const Case cases[] = {
        {"data/shops.ini.tmp", true},
        {"data/motd.ini.tmp", true},
        {"data/classes.ini.tmp", true},
        {"data/notes.tmp", false},
        {"data/banlist.txt.tmp", false},  // the ban list is only ever appended to
        {"data/shops.ini", false},
        {"maps/map7.dat.tmp", true},
        {"maps/map1000.dat.tmp", true},
        {"maps/map1001.dat.tmp", false},
        {"maps/map0.dat.tmp", false},
        {"maps/map07.dat.tmp", false},
        {"maps/map7.dat", false},
        {"accounts/Hero.ini.tmp", true},
        {"accounts/old hand_2.ini.tmp", true},
        {"accounts/charlist.txt.tmp", true},
        {"accounts/hero.ini", false},
        {"accounts/bad!name.ini.tmp", false},
        {"accounts/ hero.ini.tmp", false},
        {"accounts/chartemp.txt", false},
        {"logs/admin.log.tmp", false},
        {"shops.ini.tmp", false},
    };
    int expected = 0;
    for (const Case& c : cases) {
        Spit(c.file, "half a save");
        expected += c.removed ? 1 : 0;
    }
    // A folder or a link of such a name is no file of a save.
    MakeFolders({"maps/map8.dat.tmp"});
    std::filesystem::create_symlink(folder / "data/shops.ini", folder / "data/items.ini.tmp");

    EXPECT_EQ(RemoveStaleTemporaryFiles(), expected);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder / c.file), !c.removed) << c.file;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "maps/map8.dat.tmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "data/items.ini.tmp"));
    EXPECT_EQ(RemoveStaleTemporaryFiles(), 0);
}

TEST_F(StaleFiles, MissingFoldersRemoveNothing) {
    EXPECT_EQ(RemoveStaleTemporaryFiles(), 0);
}

}  // namespace
