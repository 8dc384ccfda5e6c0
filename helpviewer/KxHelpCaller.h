// The help program's side of its connection to the program that started it (framework/app/
// KxHelpProcess.h): requests come on its standard input, answers go out on its standard output.
// Each request is taken at once, before its page is shown, so that the caller learns that this
// process still answers; a page that holds it holds no other process. The end of its input, the
// caller gone, ends the program.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

class KxHelpCaller : public QObject {
public:
    KxHelpCaller();

private:
    void Read();
    void Take(const QByteArray& line);
    static void Answer(const QByteArray& line);

    QSocketNotifier m_input;
    QByteArray m_read;
};
