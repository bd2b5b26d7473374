// Test fixtures of player slots: all 70 reset, a test clock, a program folder of their own and the
// console's lines kept; with a fake transport, helpers put slots into the states the rules look
// at.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/program_folder.h"
#include "common/queued_writes.h"
#include "common/ticks.h"
#include "server/connections/console_log.h"
#include "server/support/fake_transport.h"
#include "server/support/left_writes.h"
#include "server/world/table_resets.h"
#include "server/world/world.h"

class SlotWorldBase : public ::testing::Test {
  protected:
    SlotWorldBase() {
        SetProgramFolder(folder_.path().toStdString());
        std::filesystem::create_directories(PathInProgramFolder("data"));
        for (int slot = 1; slot <= SlotCount; ++slot) {
            ResetSlot(slot);
        }
        SetTickSource([this] { return now_; });
        SetConsoleLineSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    ~SlotWorldBase() override {
        // No write of this test may land after its folder has gone, or stay unstored after it.
        StoreWritesLeftIn(folder_.path().toStdString());
        for (int slot = 1; slot <= SlotCount; ++slot) {
            ResetSlot(slot);
        }
        SetConsoleLineSink(nullptr);
        SetFileStoreReport({});
        SetTickSource(nullptr);
    }

    void WriteBanList(const std::string& content) {
        std::ofstream(PathInProgramFolder("data/banlist.txt"), std::ios::binary) << content;
    }

    QTemporaryDir folder_;
    std::int32_t now_ = 100000;
    std::vector<std::string> log_;
};

class SlotWorldTest : public SlotWorldBase {
  protected:
    // A connected slot whose account has entered the world with its first character.
    void PutInWorld(int slot, const std::string& login, const std::string& name, int map = 1,
                    int access = AccessPlayer) {
        transport_.Connect(slot);
        AccountRecord& account = Accounts[slot];
        account.Login = login;
        account.CharNum = 1;
        account.InGame = true;
        CharacterRecord& character = account.Chars[1];
        character.Name = name;
        character.Map = static_cast<Integer>(map);
        character.Access = static_cast<Byte>(access);
    }

    FakeTransport transport_;
};
