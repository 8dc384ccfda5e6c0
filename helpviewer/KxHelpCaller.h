// The help program's side of its connection to the program that started it (framework/app/
// KxHelpProcess.h): requests come on its standard input, answers go out on its standard output.
//
// A thread of its own reads the input and says at once that it took each request, so that the caller
// learns that this process still answers however long the interface thread lays out a page; the
// requests then go to the interface thread, which shows them in turn. A watch thread ends the program
// when the interface thread has worked on one page for KxHelpWire::kMostShowSeconds of processor time
// without showing it, after saying which page that was. The end of the input, the caller gone, ends the
// program.
#pragma once

#include "framework/app/KxHelpWire.h"

#include <QObject>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>

class KxHelpCaller : public QObject {
public:
    KxHelpCaller();
    ~KxHelpCaller() override;
    KxHelpCaller(const KxHelpCaller&) = delete;
    KxHelpCaller& operator=(const KxHelpCaller&) = delete;

private:
    // The page the interface thread works on, and its processor time when it began.
    struct Showing {
        quint64 sequence = 0;
        QUrl page;
        timespec began{};
    };

    void ReadInput();
    void Show(const KxHelpWire::ShowRequest& request);
    void Shown(quint64 sequence);
    void Watch();
    static void Answer(const QByteArray& line);

    // The interface thread's processor-time clock.
    clockid_t m_interfaceClock{};
    // Written to wake the reader when the program ends.
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Showing> m_showing;
    bool m_ending = false;
    std::thread m_reader;
    std::thread m_watch;
};
