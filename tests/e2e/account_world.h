// A seeded world for end-to-end tests of the account stage and of movement: class, account and
// map files written into the server's temporary folder before it starts, and a game client that
// reads whole messages.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/wire.h"
#include "e2e/holdmar_process.h"
#include "e2e/wire_client.h"

using Pieces = std::vector<std::string>;

// Long enough for any answer of a server on the same machine.
inline constexpr int AnswerMs = 5000;
// A little more than the game tick's period.
inline constexpr int FirstGameTickMs = 800;
// Long enough to see that nothing comes.
inline constexpr int QuietMs = 300;

inline const std::string LostConnectionText = "You have lost your connection with Velmar Engine.";

// A client of the game protocol that takes the server's messages one by one.
class GameClient {
  public:
    bool Connect() { return wire_.Connect(GamePort); }

    void Send(const std::string& name, const Pieces& fields = {}) {
        MessageWriter writer(name);
        for (const std::string& field : fields) {
            writer.Text(field);
        }
        wire_.Send(writer.Finish());
    }

    // The next message, split into its pieces (name first, the empty last piece dropped); nothing
    // when none comes in time or the connection closes first.
    std::optional<Pieces> Next(int timeoutMs = AnswerMs) {
        for (;;) {
            const std::string& received = wire_.Received();
            const std::size_t end = received.find(PacketTerminator, taken_);
            if (end != std::string::npos) {
                Pieces pieces =
                    SplitMessage(std::string_view(received).substr(taken_, end - taken_));
                taken_ = end + 1;
                if (!pieces.empty() && pieces.back().empty()) {
                    pieces.pop_back();
                }
                return pieces;
            }
            const std::size_t had = received.size();
            wire_.WaitForBytes(had + 1, timeoutMs);
            if (wire_.Received().size() == had) {
                return std::nullopt;
            }
        }
    }

    // The messages up to and including the first one named name; empty when it never comes.
    std::vector<Pieces> Until(const std::string& name, int timeoutMs = AnswerMs) {
        std::vector<Pieces> messages;
        while (auto message = Next(timeoutMs)) {
            messages.push_back(*message);
            if (message->front() == name) {
                return messages;
            }
        }
        ADD_FAILURE() << "no " << name << " after " << messages.size() << " messages";
        return {};
    }

    // The first message named name, the others before it skipped.
    std::optional<Pieces> SkipTo(const std::string& name) {
        std::vector<Pieces> messages = Until(name);
        return messages.empty() ? std::nullopt : std::optional<Pieces>(messages.back());
    }

    // The next message, which must be named name.
    Pieces Expect(const std::string& name) {
        auto message = Next();
        if (!message) {
            ADD_FAILURE() << "expected " << name << ", got nothing";
            return {};
        }
        EXPECT_EQ(message->front(), name);
        return *message;
    }

    // Everything that comes until nothing more has come for QuietMs.
    std::vector<Pieces> Drain() {
        std::vector<Pieces> messages;
        while (auto message = Next(QuietMs)) {
            messages.push_back(*message);
        }
        return messages;
    }

    // True when nothing more comes and the connection stays open for QuietMs.
    bool StaysQuiet() {
        const bool open = wire_.StaysOpenFor(QuietMs);
        return open && wire_.Received().size() == taken_;
    }

    // True when the server closes the connection and nothing comes but what was already read.
    bool ClosesAfterwards() {
        return wire_.WaitForClose(AnswerMs) && wire_.Received().size() == taken_;
    }

  private:
    WireClient wire_;
    std::size_t taken_ = 0;
};

inline std::vector<std::string> NamesOf(const std::vector<Pieces>& messages) {
    std::vector<std::string> names;
    for (const Pieces& message : messages) {
        names.push_back(message.front());
    }
    return names;
}

// One character of a seeded account file.
struct SeedCharacter {
    std::string name;
    int classNum = 0;
    int map = 1;
    int x = 8;
    int y = 6;
    int dir = 0;
    int access = 0;
};

// A map file's fields as the tests set them; every cell not named is walkable.
struct SeedCell {
    int x, y, type, arg1 = 0, arg2 = 0, arg3 = 0;
};
struct SeedMap {
    int number;
    int version = 0;
    int up = 0, down = 0, left = 0, right = 0;
    std::vector<SeedCell> cells;
    std::array<int, 5> npcs{};  // the NPC number of each NPC slot, 0 none
};

// The 2925-byte map file: the name, the header fields little-endian, 192 cells of 15 bytes (y
// outer, x inner), then five NPC numbers.
inline std::string MapFileBytes(const SeedMap& map) {
    std::string bytes(2925, '\0');
    std::fill(bytes.begin(), bytes.begin() + 20, ' ');
    auto put = [&bytes](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    put(20, static_cast<std::uint32_t>(map.version), 4);
    put(25, static_cast<std::uint32_t>(map.up), 2);
    put(27, static_cast<std::uint32_t>(map.down), 2);
    put(29, static_cast<std::uint32_t>(map.left), 2);
    put(31, static_cast<std::uint32_t>(map.right), 2);
    for (const SeedCell& cell : map.cells) {
        const std::size_t at = 40 + 15 * static_cast<std::size_t>(16 * cell.y + cell.x);
        put(at + 8, static_cast<std::uint32_t>(cell.type), 1);
        put(at + 9, static_cast<std::uint32_t>(cell.arg1), 2);
        put(at + 11, static_cast<std::uint32_t>(cell.arg2), 2);
        put(at + 13, static_cast<std::uint32_t>(cell.arg3), 2);
    }
    for (std::size_t i = 0; i < map.npcs.size(); ++i) {
        put(2920 + i, static_cast<std::uint32_t>(map.npcs[i]), 1);
    }
    return bytes;
}

// The server's temporary folder with two classes, the accounts folder and the settings; accounts
// and maps are added before Start.
class SeededServer {
  public:
    SeededServer() {
        std::filesystem::create_directories(server_.Folder() / "accounts");
        std::filesystem::create_directories(server_.Folder() / "maps");
        server_.WriteFile("data/classes.ini",
                          "[INIT]\r\nMaxClasses=1\r\n"
                          "[CLASS0]\r\nName=Warrior\r\nSprite=1\r\nSTR=8\r\nDEF=6\r\nSPEED=4\r\n"
                          "MAGI=2\r\n"
                          "[CLASS1]\r\nName=Mage\r\nSprite=2\r\nSTR=3\r\nDEF=4\r\nSPEED=5\r\n"
                          "MAGI=9\r\n");
        server_.WriteFile("holdmar.ini", "[SETTINGS]\r\nWebAddress=http://velmar.example/\r\n");
        server_.WriteFile("accounts/charlist.txt", "");
    }

    // An account file written by an older server, with its password in the plain, and its
    // characters' names in the list.
    void AddAccount(const std::string& login, const std::string& password,
                    const std::vector<SeedCharacter>& characters) {
        std::string text = "[GENERAL]\r\nLogin=" + login + "\r\nPassword=" + password + "\r\n";
        std::string names = server_.ReadFile("accounts/charlist.txt");
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const SeedCharacter& c = characters[i];
            text += "[CHAR" + std::to_string(i + 1) + "]\r\nName=" + c.name +
                    "\r\nClass=" + std::to_string(c.classNum) + "\r\nSprite=1\r\nLevel=1\r\n" +
                    "HP=10\r\nMap=" + std::to_string(c.map) + "\r\nX=" + std::to_string(c.x) +
                    "\r\nY=" + std::to_string(c.y) + "\r\nDir=" + std::to_string(c.dir) +
                    "\r\nAccess=" + std::to_string(c.access) + "\r\n";
            names += c.name + "\r\n";
        }
        std::string lower = login;
        for (char& ch : lower) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        server_.WriteFile("accounts/" + lower + ".ini", text);
        server_.WriteFile("accounts/charlist.txt", names);
    }

    void AddMap(const SeedMap& map) {
        server_.WriteFile("maps/map" + std::to_string(map.number) + ".dat", MapFileBytes(map));
    }

    // Returns once the first game tick has passed: that tick regenerates everybody already in
    // the world, and the next comes 10 s later, after the tests of one behaviour are done.
    void Start(const QStringList& switches = {}) {
        started_ = server_.Start(switches);
        ASSERT_TRUE(started_) << server_.Errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(FirstGameTickMs));
    }
    void Stop() {
        if (started_) {
            EXPECT_EQ(server_.Stop(), 0) << server_.Errors();
            started_ = false;
        }
    }
    HoldmarProcess& Process() { return server_; }

  private:
    HoldmarProcess server_;
    bool started_ = false;
};

// A connection that has logged in; the character list it got is the first message.
inline GameClient LoggedIn(const std::string& login, const std::string& password) {
    GameClient client;
    EXPECT_TRUE(client.Connect());
    client.Send("login", {login, password, "0", "0", "1"});
    client.Expect("ALLCHARS");
    return client;
}

// A connection whose first character has entered the world and whose map transfer is done (the
// map taken from the client's cache).
inline GameClient InTheWorld(const std::string& login, const std::string& password) {
    GameClient client = LoggedIn(login, password);
    client.Send("usechar", {"1"});
    client.Until("INGAME");
    client.Send("needmap", {"no"});
    client.Until("MAPDONE");
    return client;
}
