// A named pipe that nothing is meant to open. A program that opens it to read waits for a writer,
// for good: the watch's thread gives it one at once (opening the writing end and closing it again),
// so that the reader sees an empty pipe and goes on, and notes that someone opened it. A test thus
// sees the fault instead of hanging on it.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class PipeWatch {
public:
    explicit PipeWatch(std::filesystem::path path) : m_path(std::move(path)) {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (m_made) m_thread = std::thread([this] { Watch(); });
    }
    ~PipeWatch() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_made) std::filesystem::remove(m_path);
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    bool Made() const { return m_made; }
    // Whether anyone opened the pipe to read it.
    bool Opened() const { return m_opened; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    // Runs until the watch goes. Opening the writing end without blocking succeeds only while a
    // reader has the pipe open.
    void Watch() {
        while (!m_stop) {
            const int handle = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (handle >= 0) {
                m_opened = true;
                ::close(handle);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::filesystem::path m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};
