// The programs' file dialogs. Qt's own dialog asks its questions (a file that is there already, a
// name that is not) in a box that reads a name like markup as rich text, which shows tags as
// formatting and loads any picture the name points to, a named pipe's too, where the interface would
// wait for good; and its list's context menu deletes and renames files. This dialog asks every
// question itself, with the name shown as it stands, and changes nothing on disk.
#pragma once

#include <QFileDialog>

class QLabel;

// Whether a file's name (or path) survives the toolkit's text unchanged: one that is not valid UTF-8
// comes back as another name, which the toolkit neither lists nor opens.
bool KxIsTextName(const QByteArray& name);
// The name as text, each byte that is no part of valid UTF-8, and each control character, as \xNN.
QString KxEscapedName(const QByteArray& name);
// Why a file of that path is not opened, as the dialog says it of the names it does not list: the
// path escaped, and what to do.
QString KxNotTextNameMessage(const QByteArray& path);

class KxFileDialog : public QFileDialog {
public:
    explicit KxFileDialog(QWidget* parent, const QString& caption = QString());

    // The dialog's checks of the chosen name, asked as Qt asks them, in its words.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The chosen files exist, or the user was told which one does not.
    bool ChosenFilesExist(const QString& missingText);
    // Why a name cannot be taken, or what the list leaves out, said below the list in plain text: a
    // name longer than the folder takes (the toolkit only greys Save), and the files whose names are
    // not valid UTF-8, which the toolkit's list never shows.
    void UpdateNote();
    // The typed name's length in bytes when it is longer than a name in its folder may be, else 0.
    qsizetype TooLongName() const;

    QLabel* m_note = nullptr;
    // The folder the unlisted names were gathered for, and what the note says of them.
    QString m_notedFolder;
    QString m_unlisted;
};
