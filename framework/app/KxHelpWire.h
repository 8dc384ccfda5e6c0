// The lines the program and its help program exchange (KxHelpProcess.h), UTF-8, one message a line,
// its words separated by single spaces; links go fully encoded, texts percent-encoded, so that no
// word holds a space or a line break. A line longer than kMostLine is no message.
//   to the help program:   show <sequence> <x> <y> <width> <height> <kx> <ky> <kwidth> <kheight> <page>
//   from the help program: ready | taken <sequence> | shown <sequence> <page> <status> | open <bench>
//                          | unshown <sequence> <page>   (the page could not be shown: the help
//                                                         program ends at once)
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QUrl>

#include <optional>

namespace KxHelpWire {

constexpr qsizetype kMostLine = 64 << 10;
// How many seconds of its interface thread's work the help program gives a page to show before it
// ends, saying which page could not be shown: a page that the viewer cannot lay out would otherwise
// hold a core for minutes with no window and no word. Counted in processor time, so that a loaded
// machine, which slows every page alike, ends no page that shows in time on its own.
constexpr int kMostShowSeconds = 20;
// The bound in force: QUOR_HELP_SHOW_SECONDS (a whole number above 0) sets another, which the help
// program inherits from its caller; a test uses it to spend a few seconds of a core, not twenty.
int MostShowSeconds();

struct ShowRequest {
    quint64 sequence = 0;
    // A new window's frame top left and inside size; empty for the help program's default.
    QRect place;
    // Where an open window is moved off (the window that asked); empty for nowhere.
    QRect keepClear;
    QUrl page;
};

QByteArray ShowLine(const ShowRequest& request);
std::optional<ShowRequest> ParseShow(const QByteArray& line);

QByteArray ReadyLine();
QByteArray TakenLine(quint64 sequence);
QByteArray ShownLine(quint64 sequence, const QUrl& page, const QString& status);
QByteArray OpenLine(const QString& bench);
QByteArray UnshownLine(quint64 sequence, const QUrl& page);

// A line's words; the first names the message.
QList<QByteArray> Words(const QByteArray& line);
std::optional<quint64> Sequence(const QByteArray& word);
QUrl Link(const QByteArray& word);
QString Text(const QByteArray& word);

// Takes the complete lines off the front of the bytes read so far, and keeps the rest; none when a
// line, or the rest, is longer than a line may be: the connection is broken.
std::optional<QList<QByteArray>> TakeLines(QByteArray& read);

} // namespace KxHelpWire
