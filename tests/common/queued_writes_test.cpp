// Queued writes that fail: what readers see meanwhile, what the program is told, and the tries
// that store the newest bytes later.
#include "common/queued_writes.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "common/background_work.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::Pair;

class FailedWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        SetFileStoreReport([this](const fs::path& file, std::error_code why) {
            told.emplace_back(file.filename().string(), why ? why.message() : "stored");
        });
    }
    void TearDown() override {
        // Nothing may stay unstored for the next test of this process.
        for (const auto& refusal : refusals) {
            fs::remove_all(refusal);
        }
        RetryUnstoredFiles();
        FinishBackgroundWork();
        EXPECT_EQ(UnstoredFileCount(), 0u);
        SetFileStoreReport({});
    }
    // The writer cannot store the file: its temporary file's name is a folder's.
    void Refuse(const std::string& name) {
        refusals.push_back(folder / (name + ".tmp"));
        fs::create_directory(refusals.back());
    }
    void Allow() {
        for (const auto& refusal : refusals) {
            fs::remove_all(refusal);
        }
        refusals.clear();
    }
    std::string Held(const std::string& name) {
        const QueuedFile* state = QueuedFileState(folder / name);
        if (state == nullptr) {
            return "<disk>";
        }
        return state->removed ? "<removed>" : *state->bytes;
    }
    std::string Disk(const std::string& name) {
        return ReadWholeFile(folder / name).value_or("<missing>");
    }

    TempFolder folder;
    std::vector<fs::path> refusals;
    std::vector<std::pair<std::string, std::string>> told;
};

TEST_F(FailedWrites, ANewerSaveOfARefusedFileIsKeptTriedAtTheNextWriteAndToldOnce) {
    ASSERT_TRUE(ReplaceFile(folder / "hero.ini", "v1"));
    Refuse("hero.ini");
    std::vector<bool> outcomes;
    for (const char* bytes : {"v2", "v3"}) {
        QueueFileReplace(folder / "hero.ini", bytes,
                         [&](bool stored) { outcomes.push_back(stored); });
        FinishBackgroundWork();
    }
    EXPECT_THAT(outcomes, ElementsAre(false, false));
    EXPECT_EQ(Held("hero.ini"), "v3");
    EXPECT_EQ(Disk("hero.ini"), "v1");
    EXPECT_EQ(UnstoredFileCount(), 1u);

    // Another file's write tries the refused one again, still refused: nothing more is told.
    QueueFileReplace(folder / "other.ini", "o");
    FinishBackgroundWork();
    EXPECT_EQ(Held("hero.ini"), "v3");
    Allow();
    QueueFileReplace(folder / "other.ini", "o2");
    FinishBackgroundWork();

    EXPECT_EQ(Disk("hero.ini"), "v3");
    EXPECT_EQ(Held("hero.ini"), "<disk>");
    EXPECT_EQ(Disk("other.ini"), "o2");
    EXPECT_THAT(told, ElementsAre(Pair("hero.ini", "Is a directory"), Pair("hero.ini", "stored")));
}

TEST_F(FailedWrites, ABatchKeepsOnlyItsRefusedFileAndAnExplicitTryStoresIt) {
    Refuse("b.ini");
    bool allStored = true;
    QueueFileReplaceBatch({{folder / "a.ini", "a"}, {folder / "b.ini", "b"}},
                          [&](bool stored) { allStored = stored; });
    FinishBackgroundWork();
    EXPECT_FALSE(allStored);
    EXPECT_EQ(Held("a.ini"), "<disk>");
    EXPECT_EQ(Disk("a.ini"), "a");
    EXPECT_EQ(Held("b.ini"), "b");
    EXPECT_EQ(Disk("b.ini"), "<missing>");

    RetryUnstoredFiles();  // still refused
    FinishBackgroundWork();
    Allow();
    RetryUnstoredFiles();
    FinishBackgroundWork();
    EXPECT_EQ(Disk("b.ini"), "b");
    EXPECT_EQ(UnstoredFileCount(), 0u);
    EXPECT_THAT(told, ElementsAre(Pair("b.ini", "Is a directory"), Pair("b.ini", "stored")));
}

TEST_F(FailedWrites, ARefusedRemovalKeepsTheFileGoneForReadersUntilATryRemovesIt) {
    // A folder where the file should be: it cannot be unlinked.
    fs::create_directories(folder / "gone.ini/inside");
    refusals.push_back(folder / "gone.ini");
    QueueFileRemove(folder / "gone.ini");
    FinishBackgroundWork();
    EXPECT_EQ(Held("gone.ini"), "<removed>");
    EXPECT_EQ(UnstoredFileCount(), 1u);

    Allow();
    std::ofstream(folder / "gone.ini") << "back";  // a file the removal must still take
    RetryUnstoredFiles();
    FinishBackgroundWork();
    EXPECT_FALSE(fs::exists(folder / "gone.ini"));
    EXPECT_EQ(Held("gone.ini"), "<disk>");
    EXPECT_THAT(told, ElementsAre(Pair("gone.ini", "Is a directory"), Pair("gone.ini", "stored")));
}

// Changes made together: readers see them at once; a refusal before any file changed takes every
// one of them back for the readers, with nothing told and nothing left on the disk.
TEST_F(FailedWrites, ARefusedSetOfChangesIsTakenBackForEveryReaderAndLeavesNoTrace) {
    ASSERT_TRUE(ReplaceFile(folder / "a.ini", "old a"));
    Refuse("b.ini");
    std::vector<std::string> outcomes;
    auto queueSet = [&] {
        QueueFileChanges(
            {{folder / "a.ini",
              {false, std::make_shared<const std::string>("new a")},
              {false, std::make_shared<const std::string>("old a")}},
             {folder / "b.ini",
              {false, std::make_shared<const std::string>("new b")},
              {true, nullptr}}},
            [&](std::error_code why) { outcomes.push_back(why ? why.message() : "stored"); });
    };
    queueSet();
    EXPECT_EQ(Held("a.ini"), "new a");
    EXPECT_EQ(Held("b.ini"), "new b");
    FinishBackgroundWork();
    EXPECT_THAT(outcomes, ElementsAre("Is a directory"));
    EXPECT_EQ(Held("a.ini"), "<disk>");
    EXPECT_EQ(Held("b.ini"), "<disk>");
    EXPECT_EQ(Disk("a.ini"), "old a");
    EXPECT_EQ(Disk("b.ini"), "<missing>");
    EXPECT_FALSE(fs::exists(folder / "a.ini.tmp"));
    EXPECT_EQ(UnstoredFileCount(), 0u);
    EXPECT_THAT(told, testing::IsEmpty());

    Allow();
    queueSet();
    FinishBackgroundWork();
    EXPECT_THAT(outcomes, ElementsAre("Is a directory", "stored"));
    EXPECT_EQ(Disk("a.ini"), "new a");
    EXPECT_EQ(Disk("b.ini"), "new b");
}

// A set that fails after one of its files changed on the disk: that file is written back to what it
// held before, as a failed save is tried again; a file queued anew meanwhile keeps its newer write.
TEST_F(FailedWrites, ASetThatFailsAfterAFileChangedWritesItBackAndLeavesNewerWritesAlone) {
    ASSERT_TRUE(ReplaceFile(folder / "a.ini", "old a"));
    ASSERT_TRUE(ReplaceFile(folder / "c.ini", "old c"));
    // b.ini is a folder with something in it: the rename over it fails after a.ini's has been made.
    fs::create_directories(folder / "b.ini/inside");
    refusals.push_back(folder / "b.ini");
    auto bytes = [](const char* text) {
        return QueuedFile{false, std::make_shared<const std::string>(text)};
    };
    QueueFileChanges({{folder / "a.ini", bytes("new a"), bytes("old a")},
                      {folder / "c.ini", bytes("new c"), bytes("old c")},
                      {folder / "b.ini", bytes("new b"), {true, nullptr}}},
                     {});
    QueueFileReplace(folder / "c.ini", "newer c");
    FinishBackgroundWork();
    EXPECT_EQ(Held("a.ini"), "old a");
    EXPECT_EQ(Held("b.ini"), "<removed>");
    EXPECT_EQ(Held("c.ini"), "<disk>");
    EXPECT_EQ(Disk("c.ini"), "newer c");

    Allow();
    RetryUnstoredFiles();
    FinishBackgroundWork();
    EXPECT_EQ(Disk("a.ini"), "old a");
    EXPECT_EQ(Held("a.ini"), "<disk>");
    EXPECT_FALSE(fs::exists(folder / "b.ini"));
    EXPECT_EQ(UnstoredFileCount(), 0u);
}

}  // namespace
