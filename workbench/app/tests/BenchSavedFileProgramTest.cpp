// A bench the program saved, in the running program: its views' cameras come back only as the program
// could have left them, a value that is no number never reaches the disk, and a save over a file that
// someone else changed since the bench read or wrote it asks first.
#include "workbench/app/tests/ExampleBenchProgram.h"

#include "examples/tests/ExampleBenches.h"
#include "testsupport/Waits.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace benchtest::bench_saved_file {
namespace {

constexpr char kRelay[] = "self-holding-relay.qrf";
constexpr char kMotor[] = "motor-tachometer.qrf";

using Bytes = std::vector<char>;

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <class T> T At(const Bytes& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Where the first view's camera stands in a saved bench: after the 84-byte header, the image's length
// and the view marker come the view's version, its base's version and the camera's version; then the
// eye and the target, each a point's version and four numbers, then zoom, far, near, aspect, field of
// view, azimuth, elevation and distance.
constexpr size_t kViewMarker = 88;
constexpr size_t kCameraVersion = kViewMarker + 12;
constexpr size_t kEye = kCameraVersion + 8;
constexpr size_t kTarget = kEye + 36;
constexpr size_t kZoom = kTarget + 32;
constexpr size_t kFar = kZoom + 8;
constexpr size_t kAspect = kZoom + 24;

class BenchSavedFile : public ExampleBenchProgram {
protected:
    BenchSavedFile()
        : ExampleBenchProgram(
              ExampleModules({examples::ExampleNamed(kRelay), examples::ExampleNamed(kMotor)})) {}

    static std::filesystem::path Shipped(const std::string& file) { return ExamplesFolder() / file; }

    // The shipped bench opened with File > Open and saved with Save As at the name in the test's folder,
    // its windows with it: the path saved.
    std::string SavedExample(const std::string& file, const std::string& name) {
        EXPECT_TRUE(OpenExample(file));
        std::filesystem::create_directories(m_folder / "work");
        const std::string path = (m_folder / "work" / name).string();
        m_user.savePath = path;
        EXPECT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE_AS));
        EXPECT_EQ(Document().GetPathName(), path);
        return path;
    }

    // The command chosen from the menu bar, and the question whether to replace a file that changed
    // answered as it comes up: with the button, or with Escape for none. The question's text; empty
    // when none came. A command that must ask nothing is chosen without this: a question nobody
    // answers fails the test.
    std::string Asked(UINT command, std::optional<QMessageBox::StandardButton> answer) {
        std::string asked;
        WhenModal([&](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            if (!box) return window.close(), void();
            asked = box->text().toStdString();
            if (answer)
                box->button(*answer)->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_TRUE(ChooseFromMenuBar(command));
        EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
        return asked;
    }
};

// A camera record the program could never have written, put into a bench it saved (a number that is
// no number at the eye's or the target's coordinates, or one far beyond anything a view shows at the
// zoom, the far plane, the aspect or a coordinate), makes the file a damaged one: File > Open names it
// in one message and the bench open stays, in its window, as it was. The file as saved opens.
TEST_F(BenchSavedFile, ACameraNoViewCouldHaveIsRefusedAsDamageAndTheOpenBenchStays) {
    const std::string saved = SavedExample(kRelay, "saved.qrf");
    const Bytes bytes = ReadBytes(saved);
    ASSERT_GT(bytes.size(), kAspect + 8);
    ASSERT_EQ(At<int32_t>(bytes, kViewMarker), 1);
    ASSERT_EQ(At<int32_t>(bytes, kCameraVersion), 2);
    ASSERT_EQ(At<int32_t>(bytes, kEye - 4), 1);
    ASSERT_EQ(At<int32_t>(bytes, kTarget - 4), 1);
    ASSERT_EQ(At<double>(bytes, kZoom), 1.0) << "the camera is not where the layout says";

    const QuorDoc* bench = &Document();
    const size_t components = Document().GetComponents().size();
    const std::array<char, 8> noNumber{-1, -1, -1, -1, -1, -1, -1, -1};
    const auto huge = std::bit_cast<std::array<char, 8>>(1e308);
    struct Damage {
        const char* what;
        size_t offset;
        std::array<char, 8> value;
    };
    const Damage damages[] = {
        {"the eye's x no number", kEye, noNumber},
        {"the eye's z no number", kEye + 16, noNumber},
        {"the target's y no number", kTarget + 8, noNumber},
        {"the eye's w no number", kEye + 24, noNumber},
        {"the eye's y far away", kEye + 8, huge},
        {"the target's x far away", kTarget, huge},
        {"a zoom past any lens", kZoom, huge},
        {"a far plane past any room", kFar, huge},
        {"an aspect past any window", kAspect, huge},
    };
    const std::filesystem::path damagedFile = m_folder / "work" / "damaged.qrf";
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        Bytes damaged = bytes;
        std::copy(damage.value.begin(), damage.value.end(), damaged.begin() + static_cast<std::ptrdiff_t>(damage.offset));
        WriteBytes(damagedFile, damaged);
        const std::string path = std::filesystem::canonical(damagedFile).string();
        m_user.errors.clear();
        m_user.questions.clear();
        ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, path));
        EXPECT_TRUE(WaitFor([&] { return !m_user.errors.empty(); })) << "the file was not reported";
        ASSERT_TRUE(PastEarlierReports());
        ASSERT_EQ(m_user.errors.size(), 1u) << m_user.errors.back();
        EXPECT_EQ(m_user.errors.front().rfind(path + ": the file is damaged", 0), 0u) << m_user.errors.front();
        EXPECT_TRUE(m_user.questions.empty()) << "the bench was offered for saving";
        ASSERT_EQ(Frame().GetChildFrames().size(), 1u);
        EXPECT_EQ(&Document(), bench);
        EXPECT_EQ(Document().GetPathName(), saved);
        EXPECT_EQ(Document().GetComponents().size(), components);
    }
    m_user.errors.clear();
    ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, saved));
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
    EXPECT_EQ(Document().GetPathName(), saved);
    EXPECT_EQ(Document().GetComponents().size(), components);
}

// A bench holding a value that is no number (a placement gone wrong, as a diverged calculation could
// leave it) is never written by Save As: the save names the component, the file saved before stays as
// it was and a new name gets no file, nor is any temporary file left beside them.
TEST_F(BenchSavedFile, SaveAsNeverWritesAValueThatIsNoNumber) {
    const std::string saved = SavedExample(kMotor, "saved.qrf");
    const Bytes before = ReadBytes(saved);
    KxCOMObject motor = Find("KxH450");
    ASSERT_TRUE(motor.GetUnknown());
    motor.SetPosition(KxPoint3D(std::numeric_limits<double>::quiet_NaN(), 6000.0, 0.0, 1.0));
    const std::string elsewhere = (m_folder / "work" / "elsewhere.qrf").string();
    for (const std::string& path : {saved, elsewhere}) {
        SCOPED_TRACE(path);
        m_user.errors.clear();
        m_user.savePath = path;
        ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE_AS));
        ASSERT_EQ(m_user.errors.size(), 1u);
        EXPECT_EQ(m_user.errors.front(),
                  path + ": Component \"KxH450\" holds a value that is not a number and cannot be saved");
        EXPECT_EQ(Document().GetPathName(), saved);
    }
    EXPECT_EQ(ReadBytes(saved), before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder / "work"))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"saved.qrf"});
}

// Another program saves the bench's file between this bench's open and its save (its save puts a new
// file in the name's place): the save asks first, naming the file. No, or Escape, leaves the other
// program's file as it is and the bench unsaved; Yes writes the bench over it, after which a save asks
// nothing more. Save As onto another file asks nothing for it.
TEST_F(BenchSavedFile, ASaveOverAFileAnotherProgramSavedSinceAsksFirst) {
    const std::filesystem::path copy = m_folder / "relay.qrf";
    std::filesystem::copy_file(Shipped(kRelay), copy);
    const std::string path = std::filesystem::canonical(copy).string();
    ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, path));
    ASSERT_EQ(Document().GetPathName(), path);
    Frame().GetActiveChild()->showMaximized();
    FocusView();
    const KxCOMObject station = Find("KxH474");
    const std::optional<QPoint> body = FindNear(station, Names({}), Foot(station));
    ASSERT_TRUE(body) << "the lamp station does not show";
    Click(*body);
    Key(Qt::Key_Delete);
    ASSERT_FALSE(Find("KxH474").GetUnknown()) << "the lamp station was not deleted";
    ASSERT_TRUE(Document().IsModified());
    const std::string question =
        path + " has changed on disk since this bench was opened or saved.\nDo you want to replace it?";

    // What the other program saves, a bench of its own written beside and renamed over, each time
    // another.
    int saves = 0;
    const auto otherProgramSaves = [&] {
        const std::filesystem::path beside = m_folder / ".relay.qrf.other";
        std::filesystem::copy_file(Shipped(++saves % 2 ? kMotor : kRelay), beside);
        std::filesystem::rename(beside, copy);
        return ReadBytes(copy);
    };
    struct Answer {
        const char* what;
        std::optional<QMessageBox::StandardButton> button;
    };
    for (const Answer& answer : {Answer{"No", QMessageBox::No}, Answer{"Escape", std::nullopt}}) {
        SCOPED_TRACE(answer.what);
        const Bytes theirs = otherProgramSaves();
        EXPECT_EQ(Asked(ID_FILE_SAVE, answer.button), question);
        EXPECT_EQ(ReadBytes(copy), theirs);
        EXPECT_TRUE(Document().IsModified());
        EXPECT_EQ(Document().GetPathName(), path);
    }
    const Bytes theirs = otherProgramSaves();
    EXPECT_EQ(Asked(ID_FILE_SAVE, QMessageBox::Yes), question);
    const Bytes ours = ReadBytes(copy);
    EXPECT_NE(ours, theirs);
    EXPECT_FALSE(Document().IsModified());
    // The bench's own save is no other program's: the next save writes the file anew without asking
    // (a question nobody answers would fail the test).
    const auto written = std::filesystem::last_write_time(copy);
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::last_write_time(copy) != written; }));
    EXPECT_EQ(ReadBytes(copy), ours);

    // Save As onto another file: nothing of the changed file is at stake.
    const Bytes last = otherProgramSaves();
    const std::string elsewhere = (m_folder / "elsewhere.qrf").string();
    m_user.savePath = elsewhere;
    ASSERT_TRUE(ChooseFromMenuBar(ID_FILE_SAVE_AS));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(elsewhere); }));
    EXPECT_EQ(Document().GetPathName(), elsewhere);
    EXPECT_EQ(ReadBytes(copy), last);
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
}

} // namespace
} // namespace benchtest::bench_saved_file
