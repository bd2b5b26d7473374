// The real server for end-to-end tests: holdmar --headless started in a fresh temporary folder
// that holds the program of build/server and the folders of a world, its standard output and error
// kept in files there.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "common/game_constants.h"
#include "e2e/wire_client.h"

inline void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The world a test's server starts from: the empty one a first start makes from the default data
// (build/empty_world), which every test that seeds its own files builds on, or the starter world
// that the build puts into build/server.
enum class ServerWorld { Empty, Starter };

class HoldmarProcess {
  public:
    // Copies the program and the world's folders (not the build system's own files).
    explicit HoldmarProcess(ServerWorld world = ServerWorld::Empty) {
        const char* build = std::getenv("VELMAR_BUILD_DIR");
        const std::filesystem::path buildFolder(build ? build : ".");
        const std::filesystem::path source =
            buildFolder / (world == ServerWorld::Empty ? "empty_world" : "server");
        folder_ = std::filesystem::path(temp_.path().toStdString());
        std::filesystem::copy(buildFolder / "server" / "holdmar", folder_ / "holdmar");
        for (const auto& entry : std::filesystem::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() && name != "CMakeFiles" && !name.ends_with("_autogen")) {
                std::filesystem::copy(entry.path(), folder_ / name,
                                      std::filesystem::copy_options::recursive);
            }
        }
    }
    ~HoldmarProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    const std::filesystem::path& Folder() const { return folder_; }

    void WriteFile(const std::string& relative, const std::string& content) const {
        std::ofstream(folder_ / relative, std::ios::binary | std::ios::trunc) << content;
    }
    std::string ReadFile(const std::string& relative) const {
        std::ifstream in(folder_ / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The file once it holds the text: the server stores saves from its writer thread, a moment
    // after the loop made them. What it holds after a few seconds when the text never comes.
    std::string ReadFileOnceItHolds(const std::string& relative, const std::string& text) const {
        std::string bytes = ReadFile(relative);
        for (int wait = 0; wait < 250 && bytes.find(text) == std::string::npos; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            bytes = ReadFile(relative);
        }
        return bytes;
    }
    std::string Output() const { return ReadFile("stdout.txt"); }
    std::string Errors() const { return ReadFile("stderr.txt"); }

    // Starts the server with --headless and the switches given; run from another folder, so that
    // it finds its files by its own path.
    bool Launch(const QStringList& switches = {}) {
        process_.setWorkingDirectory(QString::fromStdString(folder_.parent_path().string()));
        process_.setStandardOutputFile(QString::fromStdString((folder_ / "stdout.txt").string()));
        process_.setStandardErrorFile(QString::fromStdString((folder_ / "stderr.txt").string()));
        process_.start(QString::fromStdString((folder_ / "holdmar").string()),
                       QStringList{"--headless"} + switches);
        return process_.waitForStarted(5000);
    }

    // Starts the server and waits until it serves: a probe connection is answered and closed (a
    // banned address gets its alert instead), which also leaves its slot free again.
    bool Start(const QStringList& switches = {}) {
        if (!Launch(switches)) {
            return false;
        }
        for (int attempt = 0; attempt < 500; ++attempt) {
            WireClient probe;
            if (probe.Connect(GamePort)) {
                return probe.Send("top") && probe.WaitForClose(5000);
            }
            if (process_.state() == QProcess::NotRunning) {
                return false;
            }
            Pause(10);
        }
        return false;
    }

    // The exit code once it has ended on its own; -1 when it is still running after timeoutMs or
    // died of a signal.
    int WaitForExit(int timeoutMs) {
        if (!process_.waitForFinished(timeoutMs) || process_.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process_.exitCode();
    }

    void Signal(int signalNumber) {
        ::kill(static_cast<pid_t>(process_.processId()), signalNumber);
    }

    // True once standard output holds text for the count-th time, within timeoutMs.
    bool WaitForOutput(const std::string& text, int count = 1, int timeoutMs = 5000) {
        for (int waited = 0; waited <= timeoutMs; waited += 10) {
            const std::string out = Output();
            int found = 0;
            for (std::size_t at = out.find(text); at != std::string::npos;
                 at = out.find(text, at + text.size())) {
                ++found;
            }
            if (found >= count) {
                return true;
            }
            Pause(10);
        }
        return false;
    }

    // Sends the signal (SIGTERM by default) and returns the exit code (-1 as above).
    int Stop(int signalNumber = SIGTERM) {
        Signal(signalNumber);
        return WaitForExit(5000);
    }

  private:
    QTemporaryDir temp_;
    std::filesystem::path folder_;
    QProcess process_;
};

// QProcess wants an application object; the tests run no event loop of their own.
class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "e2e_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QCoreApplication> app_;
};
