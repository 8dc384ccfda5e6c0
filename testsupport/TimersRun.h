// For checks that something does not come before a time: the event loop runs until a timer of that
// many milliseconds, started now, fires. Every timer of the program that falls due before it has fired
// by then, however late a loaded machine runs them; a wait for a stretch of the clock (QTest::qWait)
// may end before a timer that fell due in it has run, and the check would pass for the wrong reason.
#pragma once

#include <QEventLoop>
#include <QTimer>

namespace quortest {

inline void RunTimersFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace quortest
