// The writer thread held up by a write that cannot go on until the test lets it: that write's
// temporary file is a FIFO, whose open blocks the writer until someone opens it for reading. What
// is queued after it waits behind it, as behind a slow disk.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/background_work.h"
#include "common/queued_writes.h"

class HeldWriter {
  public:
    explicit HeldWriter(const std::filesystem::path& folder)
        : file_(folder / "held.txt"), fifo_(folder / "held.txt.tmp") {
        ::mkfifo(fifo_.c_str(), 0600);
        QueueFileReplace(file_, "held");
        releaser_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            // A game thread that waited for the writer would never come back to release it: it
            // is let go after a while, so that such a test fails instead of hanging.
            wake_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
            reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        });
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;
    ~HeldWriter() {
        Release();
        FinishBackgroundWork();
        // Open until the held write is done, so that it never writes into a pipe without a reader.
        if (reader_ >= 0) {
            ::close(reader_);
        }
    }

    // Lets the writer go on: everything queued behind the held write follows it.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        wake_.notify_one();
        if (releaser_.joinable()) {
            releaser_.join();
        }
    }

  private:
    std::filesystem::path file_;
    std::filesystem::path fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool release_ = false;
    int reader_ = -1;
    std::thread releaser_;
};

// Applies the results that come back, on this (game) thread, until done() holds; false when it did
// not within a few seconds.
template <typename Done>
bool ApplyResultsUntil(const Done& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        ApplyFinishedBackgroundWork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
