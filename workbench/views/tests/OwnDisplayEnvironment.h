// The GL window tests' environment: a virtual X server of the test program's own (the tests press
// keys, move the pointer and need their window active, which other tests' windows on a shared server
// would take away), the program's own preparation, then the application, with Mesa's and Qt's caches
// in a private folder. Without Xvfb the display given stays.
#pragma once

#include "workbench/views/KxOpenGLRC.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class OwnDisplay {
public:
    void Start() {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_server = fork();
        if (m_server == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string display;
        char c = 0;
        while (m_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(fds[0]);
        if (display.empty()) return Stop();
        setenv("DISPLAY", (":" + display).c_str(), 1);
    }
    void Stop() {
        if (m_server <= 0) return;
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
        m_server = -1;
    }

private:
    pid_t m_server = -1;
};

class OwnDisplayEnvironment : public testing::Environment {
public:
    explicit OwnDisplayEnvironment(std::string programName) : m_name(std::move(programName)) {}

    void SetUp() override {
        m_display.Start();
        m_folder = std::make_unique<QTemporaryDir>();
        const std::string folder = m_folder->path().toStdString();
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        KxOpenGLRC::PrepareProgram(FALSE);
        m_argv[0] = m_name.data();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override {
        m_app.reset();
        m_folder.reset();
        m_display.Stop();
    }

private:
    OwnDisplay m_display;
    std::string m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QApplication> m_app;
};
