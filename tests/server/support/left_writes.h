// Stores what a test's writes left unstored in its program folder before the folder goes: the
// writer keeps a refused file for the rest of the process and tries it again at every later save,
// so one left behind would make a later test's shut-down end with 1.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/background_work.h"
#include "common/queued_writes.h"

inline void StoreWritesLeftIn(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    FinishBackgroundWork();
    if (UnstoredFileCount() == 0) {
        return;
    }
    // Let the folder take every write again: the folders the server saves into (a test may never
    // have made them), and no temporary file's name held by a folder (how tests refuse a write).
    std::error_code error;
    for (const char* name : {"accounts", "data", "maps", "logs"}) {
        fs::create_directories(folder / name, error);
    }
    std::vector<fs::path> refusals;
    for (auto entry = fs::recursive_directory_iterator(folder, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_directory() && entry->path().extension() == ".tmp") {
            refusals.push_back(entry->path());
            entry.disable_recursion_pending();
        }
    }
    for (const fs::path& refusal : refusals) {
        fs::remove_all(refusal, error);
    }
    RetryUnstoredFiles();
    FinishBackgroundWork();
    EXPECT_EQ(UnstoredFileCount(), 0u)
        << "writes are left unstored after this test: in " << folder << " or a folder gone before";
}
