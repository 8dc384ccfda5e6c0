/*
 * Builds and parses the messages of the help connection, one line each. The Line functions write a
 * message and end it with a line break; on the other side TakeLines cuts complete lines off the
 * caller's buffer, and ParseShow, or Words with Sequence, Link and Text, takes a line apart. No
 * state is kept between calls, so unfinished input lives in that buffer alone.
 */
#include "framework/app/KxHelpWire.h"

#include <QtGlobal>

namespace KxHelpWire {

int MostShowSeconds() {
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("QUOR_HELP_SHOW_SECONDS", &ok);
    // Unset, not a number, 0 or negative: the default holds.
    return ok && set > 0 ? set : kMostShowSeconds;
}

QByteArray ShowLine(const ShowRequest& request) {
    QByteArray line = "show " + QByteArray::number(request.sequence);
    for (const QRect& rect : {request.place, request.keepClear})
        line += ' ' + QByteArray::number(rect.x()) + ' ' + QByteArray::number(rect.y()) + ' ' +
                QByteArray::number(rect.width()) + ' ' + QByteArray::number(rect.height());
    return line + ' ' + request.page.toEncoded() + '\n';
}

std::optional<ShowRequest> ParseShow(const QByteArray& line) {
    const QList<QByteArray> words = Words(line);
    // Name, sequence, eight numbers and page make 11 words; a doubled space adds an empty word,
    // and the line is refused.
    if (words.size() != 11 || words[0] != "show") return std::nullopt;
    ShowRequest request;
    const std::optional<quint64> sequence = Sequence(words[1]);
    int numbers[8] = {};
    bool valid = sequence.has_value();
    // Stops at the first bad number, since the next toInt would overwrite valid.
    for (int i = 0; i < 8 && valid; ++i)
        numbers[i] = words[2 + i].toInt(&valid);
    request.page = Link(words[10]);
    if (!valid || !request.page.isValid()) return std::nullopt;
    request.sequence = *sequence;
    request.place = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    request.keepClear = QRect(numbers[4], numbers[5], numbers[6], numbers[7]);
    return request;
}

QByteArray ReadyLine() {
    return "ready\n";
}

QByteArray TakenLine(quint64 sequence) {
    return "taken " + QByteArray::number(sequence) + '\n';
}

QByteArray ShownLine(quint64 sequence, const QUrl& page, const QString& status) {
    // An empty word would vanish between the spaces.
    return "shown " + QByteArray::number(sequence) + ' ' + (page.isEmpty() ? "-" : page.toEncoded()) + " -" +
           QUrl::toPercentEncoding(status) + '\n';
}

QByteArray OpenLine(const QString& bench) {
    return "open " + QUrl::fromLocalFile(bench).toEncoded() + '\n';
}

QByteArray UnshownLine(quint64 sequence, const QUrl& page) {
    return "unshown " + QByteArray::number(sequence) + ' ' + (page.isEmpty() ? "-" : page.toEncoded()) + '\n';
}

QList<QByteArray> Words(const QByteArray& line) {
    return line.split(' ');
}

std::optional<quint64> Sequence(const QByteArray& word) {
    bool valid = false;
    const quint64 sequence = word.toULongLong(&valid);
    return valid ? std::optional(sequence) : std::nullopt;
}

QUrl Link(const QByteArray& word) {
    return word == "-" ? QUrl() : QUrl::fromEncoded(word, QUrl::StrictMode);
}

QString Text(const QByteArray& word) {
    // Takes off only the '-' that ShownLine puts in front: the status "-a" travels as "--a" and
    // comes back whole.
    return QUrl::fromPercentEncoding(word.startsWith('-') ? word.mid(1) : word);
}

std::optional<QList<QByteArray>> TakeLines(QByteArray& read) {
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype end; (end = read.indexOf('\n', from)) >= 0; from = end + 1) {
        if (end - from > kMostLine) return std::nullopt;
        lines.append(read.sliced(from, end - from));
    }
    // From "ready\ntaken 1\nsho" two lines are taken, from is 14, and "sho" waits for more bytes.
    read.remove(0, from);
    if (read.size() > kMostLine) return std::nullopt;
    return lines;
}

} // namespace KxHelpWire
