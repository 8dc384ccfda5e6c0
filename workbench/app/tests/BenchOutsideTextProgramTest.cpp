// Files and names that come from outside, in the running program: a name is shown as it stands, never
// read as markup, and a file that is no bench closes nothing. A second start hands its file to the
// running program as the user starts it; File > Open is chosen from the menu bar.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxMenu.h"
#include "testsupport/PipeWatch.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace benchtest::bench_outside_text {
namespace {

class BenchOutsideText : public BenchProgram {
protected:
    BenchOutsideText() : BenchProgram({"KxH414.so"}) {}

    // Quor started a second time in the folder with the name: it hands the name over and ends.
    // False when it did not end in time.
    bool StartAgain(const std::filesystem::path& folder, const std::string& name) {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        const pid_t second = apptest::StartProgram(apptest::BinFolder() / "Quor", {name});
        std::filesystem::current_path(here);
        if (second <= 0) return false;
        int ended = -1;
        WaitFor([&] { return (ended = apptest::WaitForExit(second, 0)) != -1; });
        if (ended == -1) apptest::EndProgram(second);
        return ended != -1;
    }
};

// A second start given a missing file whose name holds markup, and a picture of a named pipe in it,
// names it in the running program's box as it stands: nothing is bold, and the pipe is never opened,
// whose opening would hold the program for good.
TEST_F(BenchOutsideText, ASecondStartGivenAMissingFileNamedLikeMarkupShowsTheNameAsItStands) {
    const PipeWatch pipe(m_folder / "pipe");
    ASSERT_TRUE(pipe.Made());
    std::string pipePath = pipe.Path().string();
    for (size_t at = pipePath.find('/'); at != std::string::npos; at = pipePath.find('/', at))
        pipePath.replace(at, 1, "&#47;");
    const std::string name = "<b>x</b> <img src=\"" + pipePath + "\">.qrf";
    const std::string folder = std::filesystem::canonical(m_folder).string();

    std::string told;
    Qt::TextFormat format = Qt::AutoText;
    WhenModal([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            told = box->text().toStdString();
            format = box->textFormat();
        }
        modal.close();
    });
    ASSERT_TRUE(StartAgain(m_folder, name)) << "the second start did not end";
    EXPECT_TRUE(WaitFor([&] { return !told.empty(); })) << "the missing file was not reported";
    EXPECT_EQ(told, folder + "/" + name + "\nFile not found.");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(pipe.Opened()) << "the program opened the pipe the name shows as a picture";
}

// A second start given a bench whose name is not valid UTF-8 hands the name over byte for byte: the
// running program says that the name is not valid text and how to open the file, not that the file is
// missing, and keeps its own bench.
TEST_F(BenchOutsideText, ASecondStartGivenANameThatIsNotValidTextSaysSo) {
    const std::string name = "bad\xFF\xFEname.qrf";
    std::ofstream(m_folder / name) << "a bench";
    const std::string folder = std::filesystem::canonical(m_folder).string();
    std::string told;
    WhenModal([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
        modal.close();
    });
    ASSERT_TRUE(StartAgain(m_folder, name)) << "the second start did not end";
    EXPECT_TRUE(WaitFor([&] { return !told.empty(); })) << "the file was not reported";
    const std::string said = "Not opened, since its name is not valid UTF-8 (rename it to open it).";
    EXPECT_EQ(told, folder + "/bad\\xFF\\xFEname.qrf\n" + said);
    EXPECT_EQ(Frame().GetChildFrames().size(), 1u);
    EXPECT_NE(Document().GetPathName(), folder + "/" + name);
}

// A file named like a bench that cannot be read, opened over a changed bench by any way a file comes
// (File > Open, a second start, a help page's link, a drop on the main window), is named in one
// message and closes nothing: a text file is said to be no bench, and one with a bench's header but a
// body cut short or damaged is read whole before anything else happens. The changed bench is not
// offered for saving and stays, its equipment and its changes with it.
TEST_F(BenchOutsideText, AFileThatCannotBeReadClosesNothing) {
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(0.0, 6000.0, 0.0, 1.0)));
    ASSERT_TRUE(unit.GetUnknown());
    ASSERT_TRUE(Document().IsModified());
    std::string header("Quandrel Quor ");
    header.resize(84, '\0');
    const float version = 1.5f;
    header.replace(40, sizeof version, reinterpret_cast<const char*>(&version), sizeof version);
    const auto length = [](int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    struct File {
        const char* name;
        std::string bytes;
        const char* error; // how the message starts after the path
    };
    const std::vector<File> files = {
        {"notes.qrf", "Some notes, saved under a bench's name.\n",
         ": Invalid file header\nThe file is not a Quor bench."},
        {"cut.qrf", header + length(1000) + std::string(16, '\1'), ": the file is damaged"},
        {"damaged.qrf", header + length(64) + std::string(64, '\xFF'), ": the file is damaged"},
    };
    for (const File& file : files) {
        std::ofstream(m_folder / file.name, std::ios::binary) << file.bytes;
        const std::string path = std::filesystem::canonical(m_folder / file.name).string();
        struct Way {
            const char* name;
            std::function<bool()> open;
        };
        const std::vector<Way> ways = {
            {"File > Open", [&] { return ChooseFile(ID_FILE_OPEN, path); }},
            {"a second start", [&] { return StartAgain(m_folder, file.name); }},
            // What a click on a link to the file hands over.
            {"a help page's link",
             [&] {
                 App().OpenDocumentFileWhenFree(path);
                 return true;
             }},
            // What a drop on the main window hands over.
            {"a drop",
             [&] {
                 Frame().OnDropFiles({path});
                 return true;
             }},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(file.name) + " by " + way.name);
            m_user.errors.clear();
            ASSERT_TRUE(way.open());
            EXPECT_TRUE(WaitFor([&] { return !m_user.errors.empty(); })) << "the file was not reported";
            ASSERT_TRUE(PastEarlierReports());
            ASSERT_EQ(m_user.errors.size(), 1u) << m_user.errors.back();
            EXPECT_EQ(m_user.errors.front().rfind(path + file.error, 0), 0u) << m_user.errors.front();
            EXPECT_TRUE(m_user.questions.empty()) << "the bench was offered for saving";
            ASSERT_EQ(Frame().GetChildFrames().size(), 1u);
            EXPECT_EQ(Document().GetComponents().size(), 1u);
            EXPECT_TRUE(Document().IsModified());
            EXPECT_NE(Document().GetPathName(), path);
        }
    }
}

// Save As over a file of the same name asks whether to replace it with the name as it stands: a name
// that reads as markup, with a picture of a named pipe in the program's working folder, neither shows
// bold nor opens the pipe, whose opening would hold the program for good. No keeps the dialog up, Yes
// saves over the file.
TEST_F(BenchOutsideText, SaveAsOverAFileNamedLikeMarkupAsksWithTheNameAsItStands) {
    m_user.fileDialog = true;
    const PipeWatch pipe(std::filesystem::current_path() / "qfifo");
    ASSERT_TRUE(pipe.Made());
    const std::string name = "<b>ro<img src=qfifo>.qrf";
    const std::string path = (std::filesystem::canonical(m_folder) / name).string();
    std::ofstream(path) << "an older bench";

    std::vector<std::string> asked;
    Qt::TextFormat format = Qt::AutoText;
    WhenModal([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        auto* field = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!field) return window.close(), void();
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            asked.push_back(box->text().toStdString());
            format = box->textFormat();
            box->button(asked.size() == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
        });
        answer.start();
        field->setText(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
        static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE_AS));
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
    const std::string question = name + " already exists.\nDo you want to replace it?";
    EXPECT_EQ(asked, (std::vector<std::string>{question, question}));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(pipe.Opened()) << "the question opened the pipe the name shows as a picture";
    EXPECT_EQ(Document().GetPathName(), path);
    std::string start(14, '\0');
    std::ifstream(path).read(start.data(), 14);
    EXPECT_EQ(start, "Quandrel Quor ");
}

// A bench saved under a name that holds '&' is listed in the Window menu as written: no character of
// the name is taken for the item's key, and only the item's number is.
TEST_F(BenchOutsideText, TheWindowMenuListsABenchsNameAsWritten) {
    const std::string name = "<img src=\"&#47;x\"> R&D && Co.qrf";
    m_user.savePath = (std::filesystem::canonical(m_folder) / name).string();
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE_AS));
    ASSERT_EQ(Document().GetPathName(), m_user.savePath);

    // The Window menu lists the windows as it opens, below its own commands.
    QMenu* menu = PointAtInMenuBar(ID_WINDOW_NEW);
    ASSERT_TRUE(menu);
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (KxMenu::GetCommandId(action) == ID_FIRST_WINDOW) item = action;
    ASSERT_TRUE(item) << "the Window menu does not list the bench";
    // What the menu shows: the text without the marks of keys.
    EXPECT_EQ(item->iconText().toStdString(), "1 " + name);
    EXPECT_EQ(QKeySequence::mnemonic(item->text()), QKeySequence(Qt::ALT | Qt::Key_1));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_TRUE(WaitFor([] { return !QApplication::activePopupWidget(); }));
}

} // namespace
} // namespace benchtest::bench_outside_text
