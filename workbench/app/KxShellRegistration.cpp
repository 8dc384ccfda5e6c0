/*
 * Writes and removes two small files in the user's data folder, a MIME package and a desktop
 * entry, which tie a document type to a program. Register and Unregister derive the file names
 * from the program's path in the same way, so one finds what the other wrote. ExecArgument and
 * ExecProgram are a matching pair: what the first escapes into the Exec line, the second must undo
 * for Unregister to recognise the program. The desktop's database tools run only after a file has
 * really changed.
 */
#include "workbench/app/KxShellRegistration.h"

#include "framework/app/KxLaunch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>

namespace {

// A database tool may take a moment on a large data folder; it never holds the start longer.
constexpr int kToolWaitMs = 30000;

// An argument of the desktop entry's Exec key: quoted, with the characters the quoting reserves
// escaped and '%' doubled (a single one starts a field code); then, as every string value of the
// file, its backslashes escaped once more.
QString ExecArgument(const QString& argument) {
    // Two layers of escaping add up: a "$" becomes "\$" and then "\\$", and a single backslash
    // ends as four. A "%" becomes "%%".
    QString quoted = "\"";
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted.replace('\\', QStringLiteral("\\\\"));
}

// The program an Exec value starts: its first argument, its quoting and escapes undone.
QString ExecProgram(const QString& value) {
    // The layers come off in reverse order. From "/opt/a\\$b" in quotes, this first pass leaves
    // "/opt/a\$b", and the loop over the quoted part then gives /opt/a$b.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        unescaped += value[i];
    }
    QString program;
    // An unquoted value ends at its first space.
    if (!unescaped.startsWith('"')) return unescaped.section(' ', 0, 0).replace(QStringLiteral("%%"), "%");
    for (qsizetype i = 1; i < unescaped.size() && unescaped[i] != '"'; ++i) {
        if (unescaped[i] == '\\' && i + 1 < unescaped.size()) ++i;
        program += unescaped[i];
    }
    return program.replace(QStringLiteral("%%"), "%");
}

// Escapes the characters that would otherwise be read as markup in the MIME package.
QString XmlText(const QString& text) {
    return text.toHtmlEscaped();
}

// Writes the file through a temporary one, only when its content changes. False when it could not be
// written; changed tells whether it was.
bool WriteIfChanged(const QString& path, const QByteArray& content, bool& changed) {
    QFile current(path);
    // A missing file fails to open and falls through to the writing.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content) return true;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    // Until commit succeeds the old file stays in place, so a reader never meets a half-written
    // one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return false;
    changed = true;
    return true;
}

// Runs a database tool of the desktop on a folder when it is installed.
void RunTool(const char* tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty()) return;
    QProcess process;
    process.setProcessEnvironment(KxChildProcessEnvironment());
    process.start(program, {folder});
    // After a kill, the second wait lets the process end before its QProcess is destroyed; after a
    // normal end it returns at once.
    if (!process.waitForFinished(kToolWaitMs)) process.kill();
    process.waitForFinished(kToolWaitMs);
}

} // namespace

std::string KxShellRegistration::MimeTypeOf(const std::string& typeId) {
    QString name = QString::fromStdString(typeId).toLower();
    name.replace('.', '-');
    return "application/x-" + name.toStdString();
}

std::string KxShellRegistration::DataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

bool KxShellRegistration::Register(const DocumentType& type, const std::string& programPath, bool print) {
    if (type.id.empty() || type.extension.empty() || programPath.empty()) return false;
    const QString data = QString::fromStdString(DataFolder());
    const QString program = QString::fromStdString(programPath);
    // Only the last suffix is dropped: "Tool.x.bin" gives "tool.x". Unregister must compute the
    // same stem, or it would look for other files.
    const QString stem = QFileInfo(program).completeBaseName().toLower();
    const QString mimeType = QString::fromStdString(MimeTypeOf(type.id));

    // All three values are filled in by one call, so a "%1" inside a type's name is not taken for
    // a placeholder.
    const QString mime =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <glob pattern=\"*%3\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(mimeType, XmlText(QString::fromStdString(type.name)),
                 XmlText(QString::fromStdString(type.extension)));
    // The "%f" survives the substitution, which replaces only numbered places; the desktop later
    // puts the document's path there.
    QString entry = QStringLiteral("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=%1\n"
                                   "Exec=%2 %f\n"
                                   "MimeType=%3;\n"
                                   "Terminal=false\n"
                                   "NoDisplay=true\n")
                        .arg(QFileInfo(program).completeBaseName(), ExecArgument(program), mimeType);
    // The Actions key must directly follow the main group's keys, because the blank line and new
    // header after it start another group.
    if (print)
        entry += QStringLiteral("Actions=Print;\n\n[Desktop Action Print]\nName=Print\nExec=%1 -p %f\n")
                     .arg(ExecArgument(program));

    bool mimeChanged = false, entryChanged = false;
    // The entry is written only if the MIME package succeeded, since it refers to that type. The
    // package's database is still updated when the entry then fails.
    const bool written =
        WriteIfChanged(data + "/mime/packages/" + stem + ".xml", mime.toUtf8(), mimeChanged) &&
        WriteIfChanged(data + "/applications/" + stem + ".desktop", entry.toUtf8(), entryChanged);
    if (mimeChanged) RunTool("update-mime-database", data + "/mime");
    if (entryChanged) RunTool("update-desktop-database", data + "/applications");
    return written;
}

bool KxShellRegistration::Unregister(const DocumentType& type, const std::string& programPath) {
    if (type.id.empty() || programPath.empty()) return false;
    const QString data = QString::fromStdString(DataFolder());
    const QString program = QString::fromStdString(programPath);
    const QString stem = QFileInfo(program).completeBaseName().toLower();
    const QString entryPath = data + "/applications/" + stem + ".desktop";
    QFile entry(entryPath);
    // With no entry to open, the call ends here and the MIME package is not looked at.
    if (!entry.open(QIODevice::ReadOnly)) return true;
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    entry.close();
    // Only the entry Register writes: hidden, for the type, its Exec the program's.
    QString started;
    // The last Exec line wins; with a Print action there are two, and both start the same program.
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Exec="))) started = ExecProgram(line.mid(5));
    const QString mimeType = QString::fromStdString(MimeTypeOf(type.id));
    // Paths are compared as text. A differing path is accepted only when no file exists there, so
    // an entry that starts another existing program is kept.
    const bool ours = lines.contains(QStringLiteral("NoDisplay=true")) &&
                      lines.contains("MimeType=" + mimeType + ";") && !started.isEmpty() &&
                      (started == program || !QFileInfo::exists(started));
    if (!ours) return false;
    const QString mimePath = data + "/mime/packages/" + stem + ".xml";
    // The existence test keeps the database tool from running when there was no package to remove.
    const bool mimeRemoved = QFile::exists(mimePath) && QFile::remove(mimePath);
    const bool removed = QFile::remove(entryPath);
    // The tools rebuild from what the folders hold, so they run after the files are gone.
    if (mimeRemoved) RunTool("update-mime-database", data + "/mime");
    if (removed) RunTool("update-desktop-database", data + "/applications");
    return removed;
}
