// A program folder of its own for each storage test, and cleared world tables.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/atomic_file.h"
#include "common/program_folder.h"
#include "common/queued_writes.h"
#include "server/connections/console_log.h"
#include "server/support/left_writes.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

class StorageTest : public ::testing::Test {
  protected:
    ~StorageTest() override {
        // A test that stopped half-way may have left a sink or report on its own locals.
        SetConsoleLineSink(nullptr);
        SetFileStoreReport({});
        // No write of this test may land after its folder has gone, or stay unstored after it.
        StoreWritesLeftIn(folder.Path());
    }

    void SetUp() override {
        SetProgramFolder(folder.Path());
        for (int slot = 1; slot <= SlotCount; ++slot) {
            ResetSlot(slot);
        }
        ResetMapTable();
        ResetItemTable();
        ResetNpcTable();
        ResetShopTable();
        ResetSpellTable();
        MaxClasses = 0;
        Classes.Resize(0);
        FileLoggingOn = false;
    }

    void MakeFolders(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::filesystem::create_directories(folder / name);
        }
    }
    void Spit(const std::string& relative, const std::string& bytes) {
        std::ofstream(folder / relative, std::ios::binary) << bytes;
    }
    std::string Slurp(const std::string& relative) {
        return ReadWholeFile(folder / relative).value_or("<missing>");
    }
    // Every file under the program folder with its bytes.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
            const std::string name = entry.path().lexically_relative(folder.Path()).string();
            files[name] = entry.is_regular_file() ? ReadWholeFile(entry.path()).value_or("") : "/";
        }
        return files;
    }

    TempFolder folder;
};
