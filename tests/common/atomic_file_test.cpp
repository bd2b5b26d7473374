// Appends and removals: what they make, and the reason they give when the disk refuses them.
#include "common/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A file that yields no content reads as "<missing>", so a lost file fails a comparison instead of
// passing for an empty one.
std::string Slurp(const fs::path& file) {
    return ReadWholeFile(file).value_or("<missing>");
}

TEST(FileChanges, AnAppendMakesTheFileEndsALastLineWithoutItsEndAndAddsALine) {
    TempFolder folder;
    ASSERT_TRUE(AppendLine(folder / "names.txt", "Ann"));
    EXPECT_EQ(Slurp(folder / "names.txt"), "Ann\r\n");
    // The stream is a temporary that closes at the end of this statement, so "Bob" is in the file,
    // without a line end, before the next append opens it.
    std::ofstream(folder / "names.txt", std::ios::app) << "Bob";  // cut off mid-line
    ASSERT_TRUE(AppendLine(folder / "names.txt", "Cid", FileSync::Unsynced));
    // The append first ends the open line and then adds its own; without that step the file would
    // end in "BobCid\r\n".
    EXPECT_EQ(Slurp(folder / "names.txt"), "Ann\r\nBob\r\nCid\r\n");
}

TEST(FileChanges, ARemovalTakesTheFileAndCountsAMissingOneAsRemoved) {
    TempFolder folder;
    std::ofstream(folder / "gone.ini") << "x";
    EXPECT_TRUE(RemoveFile(folder / "gone.ini"));
    EXPECT_FALSE(fs::exists(folder / "gone.ini"));
    EXPECT_TRUE(RemoveFile(folder / "gone.ini"));
}

// Each change the disk refuses answers false with the system's reason, and changes nothing.
TEST(FileChanges, ARefusedChangeGivesItsReason) {
    TempFolder folder;
    fs::create_directories(folder / "folder/inside");
    // A folder takes the name of the temporary file that a replacement of hero.ini writes first,
    // so the replacement fails before hero.ini exists.
    fs::create_directory(folder / "hero.ini.tmp");
    struct Case {
        const char* what;
        std::function<bool(std::error_code*)> change;
        std::errc reason;
    };
    const Case cases[] = {
        {"append in a missing folder",
         [&](std::error_code* why) {
             return AppendLine(folder / "nowhere/names.txt", "Ann", FileSync::Durable, why);
         },
         std::errc::no_such_file_or_directory},
        {"append to a folder",
         [&](std::error_code* why) {
             return AppendLine(folder / "folder", "Ann", FileSync::Durable, why);
         },
         std::errc::is_a_directory},
        {"remove a folder",
         [&](std::error_code* why) {
             return RemoveFile(folder / "folder", FileSync::Durable, why);
         },
         std::errc::is_a_directory},
        {"replace through a folder",
         [&](std::error_code* why) {
             return ReplaceFile(folder / "hero.ini", "x", FileSync::Durable, why);
         },
         std::errc::is_a_directory},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by an earlier case cannot satisfy this one.
        std::error_code why;
        EXPECT_FALSE(c.change(&why)) << c.what;
        // Comparing with a condition rather than a code lets the system's own error number match
        // the portable errc value.
        EXPECT_EQ(why, std::make_error_condition(c.reason)) << c.what;
    }
    EXPECT_TRUE(fs::is_directory(folder / "folder/inside"));
    EXPECT_FALSE(fs::exists(folder / "hero.ini"));
}

}  // namespace
