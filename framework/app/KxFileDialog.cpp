#include "framework/app/KxFileDialog.h"

#include "framework/app/KxMessageBox.h"

#include <QFileInfo>

KxFileDialog::KxFileDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {
    // The questions are asked here, where the dialog is this one, not the desktop's.
    setOption(DontUseNativeDialog);
    setOption(DontConfirmOverwrite);
    setOption(ReadOnly);
}

void KxFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return QFileDialog::accept();
    switch (fileMode()) {
    case Directory:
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
        const QFileInfo info(files.front());
        if (acceptMode() != AcceptSave || !info.exists() || info.isDir()) break;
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
        if (info.exists()) continue;
        KxMessageBox(this, windowTitle(), missingText.arg(info.fileName()), QMessageBox::Warning);
        return false;
    }
    return true;
}
