// The file dialogs ask every question with the name shown as it stands: a name that looks like markup
// is neither formatted nor followed to the picture it names, here a named pipe in the working folder,
// whose opening would hold the interface for good; so do the texts of Qt's own that the dialog shows
// (its boxes, its side bar's tooltips), under the program's rule. And the dialogs delete and rename
// nothing.
#include "framework/app/KxFileDialog.h"
#include "AppTestSupport.h"
#include "framework/app/KxMessageBox.h"
#include "testsupport/PipeWatch.h"
#include "testsupport/Waits.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::AppTest;
namespace fs = std::filesystem;

// What a box asked, as it showed it.
struct Asked {
    QString text;
    Qt::TextFormat format;
};

class KxFileDialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // As the program's application sets it at its start.
        KxKeepOutsideTextPlain();
        // A picture named without a folder is looked for in the working folder.
        m_here = fs::current_path();
        fs::current_path(m_folder);
        m_pipe = std::make_unique<PipeWatch>(m_folder / "qfifo");
        ASSERT_TRUE(m_pipe->Made());
    }
    void TearDown() override {
        m_pipe.reset();
        fs::current_path(m_here);
        AppTest::TearDown();
    }

    // Accepts the dialog, shown on the folder, with the name chosen; every box it asks meanwhile is
    // noted and answered. Whether the dialog took the name.
    bool Accept(KxFileDialog& dialog, const QString& name, QMessageBox::StandardButton answer) {
        dialog.setDirectory(QString::fromStdString(m_folder.string()));
        dialog.show();
        dialog.selectFile(name);
        NoteBoxes([&] { dialog.accept(); }, answer);
        return dialog.result() == QDialog::Accepted;
    }

    // Notes every box shown while the action runs, and answers it (closes it when it has no such
    // button).
    void NoteBoxes(const std::function<void()>& action,
                   QMessageBox::StandardButton answer = QMessageBox::NoButton) {
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            asked.push_back({box->text(), box->textFormat()});
            if (QAbstractButton* button = box->button(answer)) return button->click();
            box->close();
        });
        watch.start();
        action();
        watch.stop();
    }

    fs::path m_here;
    std::unique_ptr<PipeWatch> m_pipe;
    std::vector<Asked> asked;
};

// The shown tooltip's label; null when none shows.
QLabel* ShownTip() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible()) return qobject_cast<QLabel*>(window);
    return nullptr;
}

struct QuestionCase {
    const char* what;
    QFileDialog::AcceptMode mode;
    QFileDialog::FileMode files;
    const char* name;
    bool exists;
    QMessageBox::StandardButton answer;
    const char* question; // %1 the name; empty when nothing is asked
    bool accepted;
};

constexpr char kRichName[] = "<b>ro<img src=qfifo>.qrf";
constexpr char kTallName[] = "<img src=qfifo width=20000 height=20000>.qrf";
constexpr char kReplace[] = "%1 already exists.\nDo you want to replace it?";

TEST_F(KxFileDialogTest, EveryQuestionShowsTheNameAsItStands) {
    const std::vector<QuestionCase> cases = {
        {"a save over a file kept", QFileDialog::AcceptSave, QFileDialog::AnyFile, kRichName, true,
         QMessageBox::No, kReplace, false},
        {"a save over a file replaced", QFileDialog::AcceptSave, QFileDialog::AnyFile, kTallName, true,
         QMessageBox::Yes, kReplace, true},
        {"a save to a new file", QFileDialog::AcceptSave, QFileDialog::AnyFile, kRichName, false,
         QMessageBox::No, "", true},
        {"an open of a missing file", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, kTallName, false,
         QMessageBox::Ok, "%1\nFile not found.\nPlease verify the correct file name was given.", false},
        {"an open of a file there", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, kRichName, true,
         QMessageBox::Ok, "", true},
        {"a missing folder", QFileDialog::AcceptOpen, QFileDialog::Directory, "<i>d<img src=qfifo>", false,
         QMessageBox::Ok, "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
         false},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = m_folder / c.name;
        fs::remove(file);
        if (c.exists) WriteFile(file, "bench");
        asked.clear();
        KxFileDialog dialog(nullptr, "Save As");
        dialog.setAcceptMode(c.mode);
        dialog.setFileMode(c.files);
        EXPECT_EQ(Accept(dialog, c.name, c.answer), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.selectedFiles(), QStringList(QString::fromStdString(file.string())));
        }
        if (!*c.question) {
            EXPECT_TRUE(asked.empty()) << asked.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().text.toStdString(), QString(c.question).arg(c.name).toStdString());
        EXPECT_EQ(asked.front().format, Qt::PlainText);
        EXPECT_EQ(fs::exists(file), c.exists) << "the dialog changed the file";
    }
    EXPECT_FALSE(m_pipe->Opened()) << "a question opened the pipe the name shows as a picture";
}

// A recent place whose folder was removed since, chosen in the "Look in" list: Qt's own box says the
// folder is not found, with its name as it stands. Before, the box took the name for markup and read
// the pipe it names as a picture, over and over.
TEST_F(KxFileDialogTest, ARecentPlaceRemovedSinceIsNamedAsItStands) {
    const fs::path gone = m_folder / "<img src=qfifo>";
    const QString path = QString::fromStdString(gone.string());
    KxFileDialog dialog(nullptr, "Open");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(QString::fromStdString(m_folder.string()));
    dialog.setHistory({path});
    dialog.show();
    auto* lookIn = dialog.findChild<QComboBox*>("lookInCombo");
    ASSERT_TRUE(lookIn);
    lookIn->showPopup();
    const int recent = lookIn->findText("<img src=qfifo>");
    ASSERT_GE(recent, 0) << "the recent place is not offered";
    lookIn->view()->setCurrentIndex(lookIn->model()->index(recent, lookIn->modelColumn()));
    NoteBoxes([&] { QTest::keyClick(lookIn->view(), Qt::Key_Return); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked.front().text.startsWith(path + "\nDirectory not found."))
        << asked.front().text.toStdString();
    EXPECT_EQ(asked.front().format, Qt::PlainText);
    EXPECT_FALSE(m_pipe->Opened()) << "the box opened the pipe the name shows as a picture";
}

// A folder put on the side bar (as a drop there puts it, and as Qt keeps it for every later dialog)
// shows its path as it stands in its tooltip. Before, the tooltip read the pipe it names as a picture.
TEST_F(KxFileDialogTest, ASideBarFolderShowsItsPathAsItStandsInItsTooltip) {
    const fs::path folder = m_folder / "<img src=qfifo>";
    fs::create_directory(folder);
    KxFileDialog dialog(nullptr, "Open");
    dialog.setDirectory(QString::fromStdString(m_folder.string()));
    dialog.setSidebarUrls({QUrl::fromLocalFile(QString::fromStdString(folder.string()))});
    dialog.show();
    auto* sideBar = dialog.findChild<QListView*>("sidebar");
    ASSERT_TRUE(sideBar);
    const QModelIndex entry = sideBar->model()->index(0, 0);
    ASSERT_TRUE(entry.isValid());
    const QPoint at = sideBar->visualRect(entry).center();
    QHelpEvent hover(QEvent::ToolTip, at, sideBar->viewport()->mapToGlobal(at));
    QApplication::sendEvent(sideBar->viewport(), &hover);
    const QLabel* tip = ShownTip();
    ASSERT_TRUE(tip) << "no tooltip";
    EXPECT_EQ(tip->text().toStdString(), folder.string());
    EXPECT_EQ(tip->textFormat(), Qt::PlainText);
    QToolTip::hideText();
    EXPECT_FALSE(m_pipe->Opened()) << "the tooltip opened the pipe the path shows as a picture";
}

// The list's context menu offers neither to delete nor to rename the file under it.
TEST_F(KxFileDialogTest, TheListOffersNoDeleteOrRename) {
    const fs::path file = m_folder / kRichName;
    WriteFile(file, "bench");
    KxFileDialog dialog(nullptr, "Open");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(QString::fromStdString(m_folder.string()));
    dialog.show();
    // The list reads the folder in the background: the file is chosen there once it shows.
    QAbstractItemView* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog.selectFile(kRichName);
            // The list or the detailed list, whichever shows the folder.
            for (const char* name : {"listView", "treeView"}) {
                auto* shown = dialog.findChild<QAbstractItemView*>(name);
                if (shown && shown->isVisible() && shown->selectionModel()->hasSelection()) view = shown;
            }
            return view != nullptr;
        },
        quortest::kWaitMs));
    const QPoint at = view->visualRect(view->selectionModel()->selectedIndexes().front()).center();
    std::map<QString, bool> offered;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (const QAction* action : menu->actions())
            if (!action->objectName().isEmpty()) offered[action->objectName()] = action->isEnabled();
        menu->close();
    });
    watch.start();
    emit view->customContextMenuRequested(at);
    watch.stop();
    ASSERT_TRUE(offered.count("qt_delete_action")) << "no menu for the file";
    EXPECT_FALSE(offered["qt_delete_action"]);
    EXPECT_FALSE(offered["qt_rename_action"]);
    EXPECT_TRUE(fs::exists(file));
}

// What the dialog cannot take or show it says below the list, in plain text: a name longer than a
// folder takes (the toolkit only greys Save), asked again when the dialog is accepted all the same;
// and the files whose names are not valid UTF-8, which the toolkit's list leaves out, each byte that
// is no UTF-8 shown as \xNN.
TEST_F(KxFileDialogTest, ItSaysWhyANameIsNotTakenAndWhichFilesItCannotList) {
    const std::string odd = "caf\xE9 <b>x.qrf";
    WriteFile(m_folder / odd, "bench");
    const QString unlisted =
        "Not listed, since their names are not valid UTF-8 (rename them to open them): caf\\xE9 <b>x.qrf";
    KxFileDialog dialog(nullptr, "Save As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString longName = QString(300, u'a');
    EXPECT_FALSE(Accept(dialog, longName, QMessageBox::Ok));
    auto* note = dialog.findChild<QLabel*>("kxNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    const QString tooLong = "The name is too long: it has 300 bytes, more than a file name may have.";
    EXPECT_EQ(note->text().toStdString(), (tooLong + "\n" + unlisted).toStdString());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().text.toStdString(), (longName + "\n" + tooLong).toStdString());

    asked.clear();
    EXPECT_TRUE(Accept(dialog, "bench.qrf", QMessageBox::Ok));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(note->text().toStdString(), unlisted.toStdString());
    EXPECT_TRUE(fs::exists(m_folder / odd)) << "the dialog changed the file";
    EXPECT_FALSE(m_pipe->Opened());
}

// A folder full of such names: five are named, the rest counted.
TEST_F(KxFileDialogTest, BeyondFiveUnlistableNamesTheRestAreCounted) {
    for (char tail = 'a'; tail < 'h'; ++tail)
        WriteFile(m_folder / (std::string("\xFF") + tail), "bench");
    KxFileDialog dialog(nullptr, "Open");
    dialog.setDirectory(QString::fromStdString(m_folder.string()));
    dialog.show();
    auto* note = dialog.findChild<QLabel*>("kxNote");
    ASSERT_NE(note, nullptr);
    const QString text = note->text();
    EXPECT_TRUE(text.endsWith(" and 2 more")) << text.toStdString();
    EXPECT_EQ(text.count("\\xFF"), 5) << text.toStdString();
}

} // namespace
