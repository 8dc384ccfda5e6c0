// The program's own parts wired together under an X server: the real main frame, documents,
// document file and views, with the calculator, the undo manager and a test module registered into a
// private registry. New gives a document in a child frame with a view; a component on the bench
// reaches the calculator; the bench is saved and reopened; closing a window of a changed bench asks;
// closing the main window writes the per-user configuration file; a damaged window record is placed
// anew or refused.
#include "workbench/program/QuorProgramParts.h"
#include "platform/messages.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/HeldWindowWatch.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/tests/ProgramTestSupport.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/program/QuorDocumentAdapter.h"
#include "workbench/program/QuorFrameAdapter.h"
#include "workbench/views/KxCloseUpRequest.h"
#include "workbench/views/KxOpenGLRC.h"
#include "workbench/views/QuorView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMetaObject>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>

namespace {

constexpr char kFixture[] = "KxFixtureAlpha";

// The catalogue holds the test module only.
class FixtureCatalogue final : public QuorCatalogueSeam {
public:
    void Load(QuorApp&, std::vector<KxGuiComponent*>& catalogue) override {
        catalogue.push_back(new KxGuiComponent(kFixture));
    }
    void BuildMenus(QuorApp&) override {}
    void RebuildMenus(QuorApp&, UINT, int) override {}
    BOOL CreateEquipmentBar(QuorApp&) override { return FALSE; }
    void DestroyEquipmentBar() override {}
    void OnPlaceComponent(QuorApp&, UINT) override {}
    void OnInstrumentCommand(QuorApp&, UINT) override {}
};

// The references the component's identity holds now.
ULONG References(IUnknown* unknown) {
    unknown->AddRef();
    return unknown->Release();
}

std::string FileStart(const std::string& path, size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return bytes.substr(0, static_cast<size_t>(in.gcount()));
}

std::string FileBytes(const std::string& path) {
    return FileStart(path, std::filesystem::file_size(path));
}

template <class T> std::string BytesOf(std::initializer_list<T> values) {
    std::string bytes;
    for (const T value : values)
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
}

// The bytes with values written over them at offset, in a file of their own.
template <class T>
std::string WriteDamaged(std::string bytes, size_t offset, std::initializer_list<T> values,
                         const std::string& path) {
    bytes.replace(offset, sizeof(T) * values.size(), BytesOf(values));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class QuorProgramPartsTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        QUOR_NEED_X_SERVER();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxCOMUndoMgr.so", std::string(kFixture) + ".so"}));
        KxOpenGLRC::PrepareProgram(FALSE);
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        m_heldWindows = std::make_unique<HeldWindowWatch>();
        // As the program does: the calculator's notifications run on the user-interface thread.
        pf::SetDispatcher([](std::function<void()> task) {
            QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        });
        // The user's answers are the test's, and what reaches the calculator is counted on its way.
        m_user.answer = QuorDocSite::answerCancel;
        auto parts = std::make_unique<apptest::AnsweringParts>(m_user);
        parts->catalogue = std::make_unique<FixtureCatalogue>();
        m_app = std::make_unique<QuorApp>(std::move(parts));
        ASSERT_TRUE(m_app->InitInstance());
        // The active child frame is the active window's: the program's start ends with its main
        // window holding the keyboard.
        QWidget* main = m_app->GetMainWnd();
        ASSERT_TRUE(
            QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, quortest::kWaitMs));
    }

    void TearDown() override {
        if (m_app) {
            m_app->DestroyMainFrame();
            m_app->ExitInstance();
        }
        m_app.reset();
        pf::SetDispatcher({});
        m_heldWindows.reset();
        m_application.reset();
        PrivateFolders::TearDown();
    }

    KxMainFrame& Frame() const { return dynamic_cast<QuorFrameAdapter&>(*m_app->GetMainFrame()).GetFrame(); }
    QuorDoc* Document() const { return m_app->GetCurrentDocument(); }

    KxCOMObject Place(QuorDoc& document) {
        KxCOMObject component;
        EXPECT_TRUE(component.Create(kFixture));
        component.Initialize();
        document.AssignLabel(component);
        EXPECT_TRUE(document.InsertComponent(component));
        return component;
    }

    std::string m_programName = "Quor";
    std::vector<char*> m_argv{m_programName.data()};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_application;
    // A window the hold on a bench's windows does not know of, shown while held, fails the test.
    std::unique_ptr<HeldWindowWatch> m_heldWindows;
    std::unique_ptr<QuorApp> m_app;
    apptest::UserAnswers m_user;
};

TEST_F(QuorProgramPartsTest, NewGivesADocumentInAChildFrameWithAView) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "at start-up" : "after File New");
        const std::vector<KxChildFrame*> frames = Frame().GetChildFrames();
        ASSERT_EQ(frames.size(), 1u);
        KxFrameView* view = frames.front()->GetActiveView();
        ASSERT_NE(view, nullptr);
        auto* document = dynamic_cast<QuorFrameDocument*>(view->GetFrameDocument());
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(&document->GetDocument(), Document());
        EXPECT_EQ(m_app->GetActiveDocument(), document);
        EXPECT_NE(dynamic_cast<QuorView*>(view), nullptr);
        EXPECT_EQ(view->GetWindowKind(), KX_KIND_WORKBENCH);
        EXPECT_EQ(frames.front()->windowTitle().toStdString(), QuorDoc::DefaultTitle());
        // Placed against the whole client area, also before the main window first showed.
        const QSize client = Frame().GetMdiArea()->viewport()->size();
        EXPECT_GT(frames.front()->width() * 2, client.width());
        EXPECT_GT(frames.front()->height() * 2, client.height());
        // The unchanged bench goes without a question.
        Frame().OnCommand(ID_FILE_NEW);
        QTest::qWait(50);
    }
    EXPECT_TRUE(m_user.questions.empty());
}

TEST_F(QuorProgramPartsTest, AComponentReachesTheCalculatorAndTheBenchSavesAndReopens) {
    QuorDoc& document = *Document();
    KxCOMObject component = Place(document);
    EXPECT_EQ(m_user.calculatorCounts.back(), 1u);

    // The calculator holds the component while it stands on the bench and lets it go with it: the
    // references beyond the test's and the document's proxies are the calculator's.
    KxSCalcDll& calculator = *m_app->GetCalculator();
    IUnknown* identity = component.GetUnknown();
    calculator.Pause();
    const ULONG onBench = References(identity);
    document.RemoveTopLevelEntry(component);
    const ULONG offBench = References(identity);
    const ULONG perProxy = [&] {
        const KxCOMObject copy = component;
        return References(identity) - offBench;
    }();
    calculator.Resume();
    EXPECT_EQ(m_user.calculatorCounts.back(), 0u);
    EXPECT_GT(onBench - offBench, perProxy);

    ASSERT_TRUE(document.InsertComponent(component));
    // The view's camera is stored with the bench.
    Frame().GetActiveView()->GetCamera().SetZoom(2.5);
    m_user.savePath = (m_folder / "work" / "bench.qrf").string();
    Frame().OnCommand(ID_FILE_SAVE);
    EXPECT_TRUE(m_user.errors.empty());
    EXPECT_EQ(FileStart(m_user.savePath, 14), "Quandrel Quor ");
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(Frame().GetChildFrames().front()->windowTitle(), "bench.qrf");

    m_user.calculatorCounts.clear();
    ASSERT_NE(m_app->OpenDocumentFile(m_user.savePath.c_str()), nullptr);
    EXPECT_TRUE(m_user.errors.empty());
    EXPECT_TRUE(m_user.questions.empty());
    QuorDoc* reopened = Document();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetComponents().size(), 1u);
    EXPECT_EQ(reopened->GetComponents().front().GetName(), kFixture);
    EXPECT_EQ(reopened->GetPathName(), m_user.savePath);
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_EQ(m_user.calculatorCounts.back(), 1u);
    const std::vector<KxChildFrame*> frames = Frame().GetChildFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.front()->windowTitle(), "bench.qrf");
    EXPECT_EQ(frames.front()->GetActiveView()->GetFrameDocument(), m_app->GetActiveDocument());
    EXPECT_EQ(frames.front()->GetActiveView()->GetCamera().GetZoom(), 2.5);
}

// The saved bench's window record damaged, as the document fuzz test damages the rest of the file. A
// rectangle no screen holds (huge, off every screen, turned inside out, empty) opens the bench in a
// window placed as a new one is, with the view's camera as saved; an eye that no camera can take
// refuses the bench with one message naming the file, and the bench open before stays.
TEST_F(QuorProgramPartsTest, ADamagedWindowRecordIsPlacedAnewOrRefused) {
    Place(*Document());
    Frame().GetActiveView()->GetCamera().SetEyeAndTarget(KxPoint3D(1234.5, -987.25, 456.125, 1),
                                                         KxPoint3D(0, 0, 0, 1));
    const QRect placed = Frame().GetChildFrames().front()->geometry();
    m_user.savePath = (m_folder / "work" / "bench.qrf").string();
    Frame().OnCommand(ID_FILE_SAVE);
    ASSERT_TRUE(m_user.errors.empty());
    const std::string saved = FileBytes(m_user.savePath);
    // The record's normal rectangle follows the four unused corner values.
    const size_t rectangleAt =
        saved.find(BytesOf<int32_t>({-1, -1, -1, -1, placed.left(), placed.top(),
                                     placed.left() + placed.width(), placed.top() + placed.height()}));
    const size_t eyeAt = saved.find(BytesOf<double>({1234.5, -987.25, 456.125}));
    ASSERT_NE(rectangleAt, std::string::npos);
    ASSERT_NE(eyeAt, std::string::npos);

    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    const std::initializer_list<int32_t> rectangles[] = {
        {kLow, kLow, kHigh, kHigh}, {40000, 10, 40300, 300}, {300, 300, 10, 10}, {0, 0, 0, 0}};
    for (const auto& rectangle : rectangles) {
        const std::string path =
            WriteDamaged(saved, rectangleAt + 16, rectangle, (m_folder / "work" / "placed.qrf").string());
        SCOPED_TRACE(*rectangle.begin());
        m_user.errors.clear();
        ASSERT_NE(m_app->OpenDocumentFile(path.c_str()), nullptr);
        EXPECT_TRUE(m_user.errors.empty());
        ASSERT_EQ(Document()->GetComponents().size(), 1u);
        const std::vector<KxChildFrame*> frames = Frame().GetChildFrames();
        ASSERT_EQ(frames.size(), 1u);
        const QRect opened = frames.front()->geometry();
        EXPECT_GT(opened.width(), 0);
        EXPECT_GT(opened.height(), 0);
        EXPECT_LT(std::abs(opened.left()), 32768);
        EXPECT_EQ(frames.front()->GetActiveView()->GetCamera().GetEye().x, 1234.5);
    }
    for (const double eye :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const std::string path =
            WriteDamaged(saved, eyeAt, {eye}, (m_folder / "work" / "camera.qrf").string());
        SCOPED_TRACE(eye);
        m_user.errors.clear();
        KxDocument* bench = m_app->GetActiveDocument();
        EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), bench);
        ASSERT_EQ(m_user.errors.size(), 1u);
        EXPECT_EQ(m_user.errors.front().rfind(path + ": ", 0), 0u) << m_user.errors.front();
        EXPECT_EQ(Frame().GetChildFrames().size(), 1u);
        EXPECT_EQ(m_app->GetActiveDocument(), bench);
    }
}

TEST_F(QuorProgramPartsTest, ClosingTheWindowOfAChangedBenchAsksAndCancelKeepsIt) {
    Place(*Document());
    Document()->SetModifiedFlag();
    KxChildFrame* frame = Frame().GetChildFrames().front();
    m_user.answer = QuorDocSite::answerCancel;
    frame->close();
    EXPECT_EQ(m_user.questions, std::vector<std::string>{QuorDoc::DefaultTitle()});
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Frame().GetChildFrames().size(), 1u);

    m_user.answer = QuorDocSite::answerNo;
    frame->close();
    EXPECT_EQ(m_user.questions.size(), 2u);
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(Frame().GetChildFrames().empty());
    EXPECT_EQ(m_app->GetActiveDocument(), nullptr);
    EXPECT_EQ(m_user.calculatorCounts.back(), 0u);
}

// A file that cannot be read closes nothing: one that is no bench at all is refused by its header, one
// whose header reads but whose contents do not (cut short, damaged after the header) is read whole
// into a document of its own first and named. Either way the changed bench is not offered for
// saving and stays in its window, changed, with the calculator running it.
TEST_F(QuorProgramPartsTest, AFileThatCannotBeReadLeavesTheBenchAsItWas) {
    Place(*Document());
    m_user.savePath = (m_folder / "work" / "bench.qrf").string();
    Frame().OnCommand(ID_FILE_SAVE);
    ASSERT_TRUE(m_user.errors.empty());
    const std::string saved = FileBytes(m_user.savePath);
    Place(*Document());
    Document()->SetModifiedFlag();
    KxDocument* bench = m_app->GetActiveDocument();

    std::string header("Quandrel Quor ");
    header.resize(QuorDocFile::kHeaderSize, '\0');
    const auto write = [this](const std::string& name, const std::string& bytes) {
        const std::string path = (m_folder / "work" / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    struct Case {
        std::string path;
        std::string error; // after the path
    };
    const std::vector<Case> cases = {
        {write("broken.qrf", "not a workbench"), ": Invalid file header\nThe file is not a Quor bench."},
        // A current header whose image runs past the file's end.
        {WriteDamaged(header + BytesOf({int32_t{1000}}), 40, {QuorDocFile::kCurrentVersion},
                      (m_folder / "work" / "cut.qrf").string()),
         ": the file is damaged"},
        // A saved bench cut short in its last component's stream.
        {write("short.qrf", saved.substr(0, saved.size() - 40)), ": the file is damaged"},
        // The bench's component under a ProgID the catalogue does not hold.
        {write("foreign.qrf",
               [&] {
                   std::string bytes = saved;
                   bytes.replace(bytes.find(kFixture), 3, "Zzz");
                   return bytes;
               }()),
         ": Invalid component \"ZzzixtureAlpha\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_user.errors.clear();
        EXPECT_EQ(m_app->OpenDocumentFile(c.path.c_str()), bench);
        EXPECT_EQ(m_user.errors, std::vector<std::string>{c.path + c.error});
        EXPECT_TRUE(m_user.questions.empty()) << "the bench was offered for saving";
        EXPECT_EQ(m_app->GetActiveDocument(), bench);
        ASSERT_EQ(Frame().GetChildFrames().size(), 1u);
        EXPECT_EQ(Document()->GetComponents().size(), 2u);
        EXPECT_TRUE(Document()->IsModified());
        EXPECT_EQ(Document()->GetPathName(), m_user.savePath);
        EXPECT_EQ(m_app->GetCurrentDocument(), Document());
        // The calculator runs the bench: the last list it was told, by the open that read a file into
        // a document of its own and gave the bench back, or before a header was refused, is the bench's.
        ASSERT_FALSE(m_user.calculatorCounts.empty());
        EXPECT_EQ(m_user.calculatorCounts.back(), 2u);
    }
}

// A bench opened over a changed one: Cancel keeps the changed bench as it was, the one the calculator
// runs, and the one read for it goes; No closes the changed bench, and the one read takes its place.
TEST_F(QuorProgramPartsTest, ABenchOpenedOverAChangedOneGoesOnCancelAndTakesItsPlaceOnNo) {
    Place(*Document());
    m_user.savePath = (m_folder / "work" / "one.qrf").string();
    Frame().OnCommand(ID_FILE_SAVE);
    ASSERT_TRUE(m_user.errors.empty());
    Place(*Document());
    Place(*Document());
    Document()->SetModifiedFlag();
    KxDocument* bench = m_app->GetActiveDocument();

    m_user.answer = QuorDocSite::answerCancel;
    m_user.calculatorCounts.clear();
    EXPECT_EQ(m_app->OpenDocumentFile(m_user.savePath.c_str()), bench);
    EXPECT_EQ(m_user.questions, std::vector<std::string>{"one.qrf"});
    EXPECT_TRUE(m_user.errors.empty());
    ASSERT_EQ(Frame().GetChildFrames().size(), 1u);
    EXPECT_EQ(m_app->GetActiveDocument(), bench);
    EXPECT_EQ(m_app->GetCurrentDocument(), Document());
    EXPECT_EQ(Document()->GetComponents().size(), 3u);
    EXPECT_TRUE(Document()->IsModified());
    // The bench's own file is read only after the answer, so nothing was read: the calculator was told
    // of no other bench than the changed one.
    for (const size_t count : m_user.calculatorCounts)
        EXPECT_EQ(count, 3u);

    m_user.answer = QuorDocSite::answerNo;
    m_user.calculatorCounts.clear();
    KxDocument* opened = m_app->OpenDocumentFile(m_user.savePath.c_str());
    // The changed bench went with its object, whose address the file's new one may get: what shows
    // below tells them apart.
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(m_user.questions.size(), 2u);
    ASSERT_EQ(Frame().GetChildFrames().size(), 1u);
    EXPECT_EQ(m_app->GetActiveDocument(), opened);
    EXPECT_EQ(m_app->GetCurrentDocument(), Document());
    EXPECT_EQ(Document()->GetComponents().size(), 1u);
    EXPECT_FALSE(Document()->IsModified());
    ASSERT_FALSE(m_user.calculatorCounts.empty());
    EXPECT_EQ(m_user.calculatorCounts.back(), 1u);
}

// A bench opened over a changed one, from another file or from the file the bench is open from, with
// each answer to whether to save the changes. The question is asked over the changed bench, its
// window maximised as it was and nothing of the file showing; the file the bench is open from is read
// after the answer, as the answer left it. Cancel leaves the bench exactly as it was, its window still
// maximised; No shows the file as it is; Yes saves the bench first and shows the file as it is then.
TEST_F(QuorProgramPartsTest, ABenchOpenedOverAChangedOneIsAskedAboutFirstAndShowsTheFileAsTheAnswerLeftIt) {
    const std::string one = (m_folder / "work" / "one.qrf").string();
    const std::string three = (m_folder / "work" / "three.qrf").string();
    Place(*Document());
    m_user.savePath = one;
    Frame().OnCommand(ID_FILE_SAVE);
    Place(*Document());
    Place(*Document());
    // The other file keeps its window maximised, and shows it so once adopted.
    Frame().GetChildFrames().front()->showMaximized();
    m_user.savePath = three;
    Frame().OnCommand(ID_FILE_SAVE_AS);
    ASSERT_TRUE(m_user.errors.empty());
    const std::string saved = FileBytes(one);

    struct Case {
        const char* what;
        std::string path;
        QuorDocSite::SaveAnswer answer;
        size_t shown; // the components on the bench afterwards
        bool kept;    // the changed bench stays
    };
    const Case cases[] = {
        {"the same file, Cancel", one, QuorDocSite::answerCancel, 2, true},
        {"the same file, No", one, QuorDocSite::answerNo, 1, false},
        {"the same file, Yes", one, QuorDocSite::answerYes, 2, false},
        {"another file, Cancel", three, QuorDocSite::answerCancel, 2, true},
        {"another file, No", three, QuorDocSite::answerNo, 3, false},
        {"another file, Yes", three, QuorDocSite::answerYes, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(one, std::ios::binary) << saved;
        m_user.answer = QuorDocSite::answerNo;
        ASSERT_NE(m_app->OpenDocumentFile(one.c_str()), nullptr);
        ASSERT_EQ(Document()->GetComponents().size(), 1u);
        Place(*Document());
        Document()->SetModifiedFlag();
        KxDocument* bench = m_app->GetActiveDocument();
        ASSERT_EQ(Frame().GetChildFrames().size(), 1u);
        KxChildFrame* window = Frame().GetChildFrames().front();
        window->showMaximized();

        m_user.questions.clear();
        m_user.errors.clear();
        m_user.answer = c.answer;
        m_user.savePath = one;
        std::vector<KxChildFrame*> shownWhileAsked;
        bool maximisedWhileAsked = false;
        m_user.whileAsked = [&] {
            for (KxChildFrame* frame : Frame().GetChildFrames())
                if (!frame->isHidden()) shownWhileAsked.push_back(frame);
            maximisedWhileAsked = window->isMaximized();
        };
        KxDocument* result = m_app->OpenDocumentFile(c.path.c_str());
        m_user.whileAsked = {};
        EXPECT_EQ(m_user.questions, std::vector<std::string>{"one.qrf"});
        EXPECT_EQ(shownWhileAsked, std::vector<KxChildFrame*>{window}) << "the file showed before the answer";
        EXPECT_TRUE(maximisedWhileAsked);
        EXPECT_TRUE(m_user.errors.empty());
        // A bench that goes takes its object with it, and the file's new one may get the same address:
        // only a kept bench is told by its address; the others by what they show below.
        if (c.kept) {
            EXPECT_EQ(result, bench);
        }
        EXPECT_EQ(m_app->GetActiveDocument(), result);
        EXPECT_EQ(m_app->GetCurrentDocument(), Document());
        ASSERT_EQ(Frame().GetChildFrames().size(), 1u);
        EXPECT_FALSE(Frame().GetChildFrames().front()->isHidden());
        EXPECT_EQ(Document()->GetComponents().size(), c.shown);
        EXPECT_EQ(Document()->IsModified(), c.kept);
        EXPECT_EQ(Document()->GetPathName(), c.kept ? one : c.path);
        EXPECT_EQ(FileBytes(one) == saved, c.answer != QuorDocSite::answerYes) << "saved or not";
        if (c.kept) {
            EXPECT_EQ(Frame().GetChildFrames().front(), window);
            EXPECT_TRUE(window->isMaximized()) << "the bench kept came back unmaximised";
        } else {
            // As the file holds it: the bench maximised saved by Yes, the other file saved so.
            EXPECT_EQ(Frame().GetChildFrames().front()->isMaximized(),
                      c.path == three || c.answer == QuorDocSite::answerYes);
        }
    }
}

// Every close-up window goes with the bench it showed, File New or File Close closing it, also one
// whose equipment no longer answers (restored from a file whose piece is gone, it shows none), which
// no piece's going closes: none stays over the next bench.
TEST_F(QuorProgramPartsTest, EveryCloseUpWindowGoesWithItsBench) {
    for (const UINT command : {ID_FILE_NEW, ID_FILE_CLOSE}) {
        SCOPED_TRACE(command == ID_FILE_NEW ? "File New" : "File Close");
        const KxCOMObject component = Place(*Document());
        for (const KxCOMObject& shown : {component, KxCOMObject()}) {
            KxCloseUpRequest request;
            request.kind = KX_KIND_METER;
            request.component = shown;
            request.width = 300;
            request.height = 150;
            request.framed = 1;
            Frame().ShowCloseUpWindow(request);
        }
        ASSERT_EQ(Frame().GetCloseUpWindows().size(), 2u);
        Document()->SetModifiedFlag(FALSE);
        Frame().OnCommand(command);
        EXPECT_TRUE(Frame().GetCloseUpWindows().empty())
            << Frame().GetCloseUpWindows().size() << " close-up windows stayed";
        if (!Document()) Frame().OnCommand(ID_FILE_NEW);
    }
}

// The catalogue entries of equipment placed once per bench, around a file that holds such equipment
// opened over a bench that holds it too. The file is checked whole before the question without
// taking or giving back an entry: while the question stands and once it is refused, the entries are
// as the bench that stays has them. Opened, the entries the bench read took are taken.
TEST_F(QuorProgramPartsTest, ACheckedFileLeavesTheCatalogueAsTheBenchThatStaysHasIt) {
    KxGuiComponent& entry = *m_app->GetCatalogue().front();
    entry.allowsMultiple = FALSE;
    Place(*Document());
    m_user.savePath = (m_folder / "work" / "other.qrf").string();
    Frame().OnCommand(ID_FILE_SAVE);
    Frame().OnCommand(ID_FILE_NEW);
    Place(*Document());
    Document()->SetModifiedFlag();
    entry.ClearAvailable(); // the open bench holds one
    m_user.answer = QuorDocSite::answerCancel;
    std::vector<BOOL> whileAsked;
    m_user.whileAsked = [&] { whileAsked.push_back(entry.available); };
    m_app->OpenDocumentFile(m_user.savePath.c_str());
    ASSERT_EQ(m_user.questions.size(), 1u);
    EXPECT_EQ(whileAsked, std::vector<BOOL>{FALSE}) << "the check gave the bench's entry back";
    EXPECT_FALSE(entry.available);
    m_user.answer = QuorDocSite::answerNo;
    ASSERT_NE(m_app->OpenDocumentFile(m_user.savePath.c_str()), nullptr);
    m_user.whileAsked = {};
    ASSERT_EQ(Document()->GetComponents().size(), 1u);
    EXPECT_FALSE(entry.available) << "the bench read holds one";
}

TEST_F(QuorProgramPartsTest, ClosingTheMainWindowWritesTheUserConfiguration) {
    const std::string config = QuorDocFile::UserConfigPath();
    ASSERT_EQ(config, (m_folder / "data" / "Quandrel" / "Quor" / "usercnf.dat").string());
    ASSERT_FALSE(std::filesystem::exists(config));
    EXPECT_TRUE(m_app->GetMainWnd()->close());
    const std::string start = FileStart(config, 4);
    ASSERT_EQ(start.size(), 4u);
    int32_t mark = 0;
    std::memcpy(&mark, start.data(), sizeof mark);
    EXPECT_EQ(mark, 1);
    EXPECT_TRUE(Frame().GetChildFrames().empty());
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(m_user.questions.empty());
}

} // namespace
