/*
 * Checks the chosen names and asks about them before QFileDialog::accept runs, and keeps a note
 * under the list. Edits of the name, a new folder, a new current file and each showing lead to
 * UpdateNote, while accept judges the files by file mode and returns early on a refusal, which
 * leaves the dialog open. Both use TooLongName, so the note and the warning agree. The folder is
 * scanned again only when it differs from m_notedFolder, since UpdateNote runs at each keystroke.
 */
#include "framework/app/KxFileDialog.h"

#include "framework/app/KxMessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <memory>

namespace {

// Names beyond these are only counted.
constexpr int kUnlistedShown = 5;

// Why a name of length bytes is not taken.
QString TooLongText(qsizetype length) {
    return QCoreApplication::translate(
               "KxFileDialog", "The name is too long: it has %1 bytes, more than a file name may have.")
        .arg(length);
}

// The names in folder that are not valid UTF-8: the first kUnlistedShown of them escaped, in the order
// the folder lists them, and how many there are. Only those shown are kept, whatever the folder holds.
struct Unlisted {
    QStringList shown;
    qsizetype count = 0;
};
Unlisted UnlistedNames(const QString& folder) {
    Unlisted names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()),
                                                  ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (KxIsTextName(name)) continue;
        // The count is compared before it grows: of 7 such names those met at counts 0 to 4 are
        // kept, count ends at 7, and the note adds "and 2 more".
        if (names.count++ < kUnlistedShown) names.shown.push_back(KxEscapedName(name));
    }
    return names;
}

} // namespace

bool KxIsTextName(const QByteArray& name) {
    // Decoding puts U+FFFD for an invalid byte, which encodes as EF BF BD, so the bytes 61 FF do
    // not come back the same.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

// The name as text, each byte that is no part of valid UTF-8, and each control character, as \xNN.
QString KxEscapedName(const QByteArray& name) {
    QString text;
    for (qsizetype i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte tells the length: C3 gives 2, E2 gives 3. A continuation byte, 80 to BF,
        // gets 1 here and is refused as a lead below.
        const qsizetype length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const QByteArray piece = name.mid(i, length);
        const QString decoded = QString::fromUtf8(piece);
        if (lead >= 0x20 && lead != 0x7F && (lead < 0x80 || lead >= 0xC0) && piece.size() == length &&
            decoded.toUtf8() == piece && !decoded.contains(QChar::ReplacementCharacter)) {
            text += decoded;
            i += length;
            continue;
        }
        text += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, u'0');
        // Only this one byte is passed, so what follows a broken lead is judged anew: C3 41
        // becomes \xC3 and then A.
        ++i;
    }
    return text;
}

// In the words of the note on the names the dialog does not list.
QString KxNotTextNameMessage(const QByteArray& path) {
    return QCoreApplication::translate(
               "KxFileDialog", "%1\nNot opened, since its name is not valid UTF-8 (rename it to open it).")
        .arg(KxEscapedName(path));
}

KxFileDialog::KxFileDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {
    // The questions are asked here, where the dialog is this one, not the desktop's.
    setOption(DontUseNativeDialog);
    // accept asks about overwriting; without this option QFileDialog::accept would ask again in
    // its own box.
    setOption(DontConfirmOverwrite);
    setOption(ReadOnly);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("kxNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_note, grid->rowCount(), 0, 1, -1);
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, &KxFileDialog::UpdateNote);
    connect(this, &QFileDialog::directoryEntered, this, &KxFileDialog::UpdateNote);
    connect(this, &QFileDialog::currentChanged, this, &KxFileDialog::UpdateNote);
}

qsizetype KxFileDialog::TooLongName() const {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return 0;
    const QFileInfo info(files.front());
    const qsizetype length = QFile::encodeName(info.fileName()).size();
    // The limit is that of the folder's file system, with NAME_MAX in its place when pathconf
    // gives none. It counts bytes: 130 letters é take 260, over a limit of 255.
    const long longest = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    return length > (longest > 0 ? longest : NAME_MAX) ? length : 0;
}

void KxFileDialog::UpdateNote() {
    const QString folder = directory().absolutePath();
    if (folder != m_notedFolder) {
        m_notedFolder = folder;
        const Unlisted names = UnlistedNames(folder);
        m_unlisted.clear();
        if (names.count > 0) {
            QString shown = names.shown.join(QStringLiteral(", "));
            if (names.count > kUnlistedShown) shown += tr(" and %1 more").arg(names.count - kUnlistedShown);
            m_unlisted =
                tr("Not listed, since their names are not valid UTF-8 (rename them to open them): %1")
                    .arg(shown);
        }
    }
    QStringList lines;
    if (const qsizetype length = TooLongName()) lines.push_back(TooLongText(length));
    if (!m_unlisted.isEmpty()) lines.push_back(m_unlisted);
    m_note->setText(lines.join(u'\n'));
    m_note->setVisible(!lines.isEmpty());
}

void KxFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    UpdateNote();
}

void KxFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return QFileDialog::accept();
    switch (fileMode()) {
    case Directory:
        // The class has no Q_OBJECT, so tr looks this text up under QFileDialog, the context of
        // Qt's own translations; another wording would find no match there.
        if (!ChosenFilesExist(
                tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")))
            return;
        break;
    case ExistingFile:
    case ExistingFiles:
        if (!ChosenFilesExist(tr("%1\nFile not found.\nPlease verify the correct file name was given.")))
            return;
        break;
    case AnyFile: {
        if (const qsizetype length = TooLongName()) {
            KxMessageBox(this, windowTitle(),
                         QFileInfo(files.front()).fileName() + u'\n' + TooLongText(length),
                         QMessageBox::Warning);
            return;
        }
        const QFileInfo info(files.front());
        // Only saving over an existing file needs the question. A folder passes on, since
        // QFileDialog::accept enters it instead of choosing it.
        if (acceptMode() != AcceptSave || !info.exists() || info.isDir()) break;
        // Any answer but Yes returns to the dialog, so closing the box replaces nothing.
        if (KxMessageBox(this, windowTitle(),
                         tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                         QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
            return;
        break;
    }
    }
    QFileDialog::accept();
}

bool KxFileDialog::ChosenFilesExist(const QString& missingText) {
    for (const QString& file : selectedFiles()) {
        const QFileInfo info(file);
        // A symbolic link whose target is gone counts as missing here. The first missing file ends
        // the check, so one box shows at most.
        if (info.exists()) continue;
        KxMessageBox(this, windowTitle(), missingText.arg(info.fileName()), QMessageBox::Warning);
        return false;
    }
    return true;
}
