/*
 * Runs the program for the catalogue tests with its main frame, catalogue and application, but
 * with bench documents and views of its own. Start builds the parts and hands them to the
 * application, whose start-up makes the frame and opens a document through them. The frame, the
 * documents and the catalogue need one another before all of them exist, so they share references
 * to the fixture's frame and catalogue pointers and read them at each call. Teardown runs the
 * other way: document windows, documents, frame, application, and the QApplication last.
 */
#include "workbench/app/tests/CatalogueTestSupport.h"

#include "platform/registry.h"
#include "testsupport/Waits.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/tests/fixtures/KxCatalogueEquipment.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/program/KxEquipmentBar.h"
#include "workbench/views/KxCmdUI.h"

#include <QMenu>
#include <QMetaObject>
#include <QTest>
#include <QToolBar>

namespace cattest {

namespace {

constexpr char kCatalogueKey[] = "Software\\Quandrel\\Pexal\\Components\\";
constexpr UINT kFirstPlacingCommand = 40000;
constexpr UINT kLastPlacingCommand = 41999;

} // namespace

// The real main frame, showing the stand-in views of the bench documents.
class FrameSeam final : public QuorMainFrameSeam, public KxMainFrame::Links {
public:
    // Holds a reference to the fixture's pointer, not a copy, so each call sees the pointer's
    // present value; while it is null there is no equipment bar.
    explicit FrameSeam(KxCatalogue*& catalogue) : m_catalogue(catalogue), m_frame(*this) {}

    BOOL LoadFrame(UINT resourceId) override { return m_frame.LoadFrame(resourceId); }
    // Only a bench document gets a view; another kind of document, or null, gives nullptr.
    KxFrameView* CreateView(KxFrameDocument* document) override {
        auto* bench = dynamic_cast<BenchDocument*>(document);
        return bench ? new BenchView(*bench) : nullptr;
    }
    QWidget* GetEquipmentBar() override { return m_catalogue ? m_catalogue->GetEquipmentBar() : nullptr; }
    QWidget* GetWindow() override { return &m_frame; }
    pf::ReceiverId GetReceiver() override { return m_frame.GetReceiver(); }
    QMenu* GetMenu() override { return nullptr; }
    QWidget* GetStandardToolBar() override { return m_frame.GetStandardToolBar(); }
    KxDocument* GetActiveDocument() override { return m_frame.GetActiveDoc(); }
    void LayoutColorBar() override {}
    void MigrateToolBarIds() override {}
    void LoadToolBarState(const char*) override {}
    void SaveToolBarState(const char*) override {}
    void EnableAllToolTips(BOOL) override {}
    void UpdateStatusPanes() override {}
    void ChangeLanguage(char) override { m_frame.ClearToolBars(); }
    void DragAcceptFiles(BOOL) override {}

    KxMainFrame& Frame() { return m_frame; }

private:
    KxCatalogue*& m_catalogue;
    KxMainFrame m_frame;
};

// New opens a bench document in a window of the frame.
class Documents final : public QuorDocumentSeam {
public:
    // The frame does not exist yet when this is built, so its pointer is taken by reference and
    // must be set before NewDocument or CloseAll uses it.
    Documents(FrameSeam*& frame, QuorDocSite& site) : m_frame(frame), m_site(site) {}

    std::unique_ptr<KxDocTemplate> CreateTemplate(UINT resourceId) override {
        return std::make_unique<KxDocTemplate>(resourceId, true);
    }
    // The list owns the document and the caller gets a plain pointer, which stays valid until
    // CloseAll because growing the vector moves only the unique_ptrs.
    KxDocument* NewDocument() override {
        m_documents.push_back(std::make_unique<BenchDocument>(m_site));
        m_frame->Frame().CreateNewFrame(m_documents.back().get());
        return m_documents.back().get();
    }
    std::unique_ptr<QuorReadDocument> ReadDocument(const char*) override { return nullptr; }
    void LoadUserConfig() override {}
    void SetACNetwork(QuorDoc*, int) override {}

    // Windows close before their documents are destroyed, since each view keeps a reference to its
    // document.
    void CloseAll() {
        for (const auto& document : m_documents)
            m_frame->Frame().CloseDocumentFrames(document.get());
        m_documents.clear();
    }

private:
    FrameSeam*& m_frame;
    QuorDocSite& m_site;
    std::vector<std::unique_ptr<BenchDocument>> m_documents;
};

// Returns whether the command is a placing one, even when it is then disabled. For example 40901
// lies within 40000 to 41999 and is handled here, while 42503 lies outside and returns FALSE with
// the item untouched.
BOOL BenchView::OnUpdateCommand(KxCmdUI& ui) {
    const bool placing = ui.m_nID == KxComponentsListTree::kControlId ||
                         (ui.m_nID >= kFirstPlacingCommand && ui.m_nID <= kLastPlacingCommand);
    if (!placing) return FALSE;
    ui.Enable(m_document.GetOperationFlags() == 0 && m_kind != KX_KIND_METER &&
              m_kind != KX_KIND_FRONT_PANEL);
    return TRUE;
}

void CatalogueTest::SetUp() {
    PrivateFolders::SetUp();
    // Qt reads the platform when the QApplication is constructed, so this has to come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxCOMUndoMgr.so"}));
    m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
    // Tasks are queued to the application object, so they run only when its thread processes
    // events, not inside the call that posts them.
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    });
}

// The simulated failure throws before the count is recorded, so a failed hand-over leaves no entry
// in the list.
void CatalogueTest::SetComponents(const std::vector<KxCOMObject>& components) {
    if (m_calculatorFails) throw std::bad_alloc();
    m_calculatorLists.push_back(components.size());
}

void CatalogueTest::MarkCatalogueEntry(const std::string& progId, int available) {
    if (m_catalogue) m_catalogue->MarkCatalogueEntry(progId, available);
}

// Also runs when SetUp failed or the test never called Start, hence the check on the application.
void CatalogueTest::TearDown() {
    if (m_app) {
        DestroyFrame();
        m_app->ExitInstance();
    }
    m_app.reset();
    // The dispatcher posts to qApp, so it is cleared before the QApplication goes.
    pf::SetDispatcher({});
    m_application.reset();
    PrivateFolders::TearDown();
}

// A test may call this itself; the null pointer then makes the second call from TearDown do
// nothing. The documents close first because closing their windows goes through the frame.
void CatalogueTest::DestroyFrame() {
    if (!m_frame) return;
    m_documents->CloseAll();
    m_app->DestroyMainFrame();
    m_frame = nullptr;
}

void CatalogueTest::Register(std::initializer_list<const char*> models) {
    std::vector<std::string> files;
    for (const char* model : models)
        files.push_back(std::string(model) + ".so");
    ASSERT_TRUE(RegisterModules(files));
}

void CatalogueTest::AddUnworkableEntry(const std::string& name) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_LOCAL_MACHINE, kCatalogueKey + name, "", ""));
}

// The real catalogue, the bench documents and the real main frame with the stand-in views.
class CatalogueParts final : public QuorAppParts {
public:
    CatalogueParts(FrameSeam*& frame, KxCatalogue*& made, QuorDocSite& site)
        : m_frame(frame), m_catalogue(made) {
        documents = std::make_unique<Documents>(m_frame, site);
        // The catalogue asks for the current document at each call, and gets null while there is
        // no frame or no active bench document.
        catalogue = CreateCatalogue([this] {
            auto* bench = m_frame ? dynamic_cast<BenchDocument*>(m_frame->Frame().GetActiveDoc()) : nullptr;
            return bench ? &bench->Get() : nullptr;
        });
        m_catalogue = static_cast<KxCatalogue*>(catalogue.get());
    }
    std::unique_ptr<QuorMainFrameSeam> CreateMainFrame(QuorApp&) override {
        auto frame = std::make_unique<FrameSeam>(m_catalogue);
        // The caller takes ownership; the fixture's pointer only observes, and DestroyFrame resets
        // it.
        m_frame = frame.get();
        return frame;
    }

private:
    FrameSeam*& m_frame;
    KxCatalogue*& m_catalogue;
};

void CatalogueTest::Start() {
    auto parts = std::make_unique<CatalogueParts>(m_frame, m_catalogue, *this);
    // Taken before the parts are moved into the application; moving the unique_ptr leaves the
    // objects where they are, so the pointer stays good.
    m_documents = static_cast<Documents*>(parts->documents.get());
    m_app = std::make_unique<QuorApp>(std::move(parts));
    ASSERT_TRUE(m_app->InitInstance());
    // The active child frame is the active window's: there is no window manager to give focus.
    m_app->GetMainWnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainWnd(), quortest::kWaitMs));
}

KxMainFrame& CatalogueTest::Frame() {
    return m_frame->Frame();
}

// Needs an active view; one of another type makes the reference cast throw std::bad_cast.
BenchView& CatalogueTest::View() {
    return dynamic_cast<BenchView&>(*Frame().GetActiveView());
}

QuorDoc& CatalogueTest::Document() {
    return dynamic_cast<BenchDocument&>(*Frame().GetActiveDoc()).Get();
}

KxComponentsListDlg* CatalogueTest::Bar() {
    return dynamic_cast<KxComponentsListDlg*>(Catalogue().GetEquipmentBar());
}

std::vector<std::string> CatalogueTest::Entries() {
    std::vector<std::string> names;
    for (const KxGuiComponent* entry : App().GetCatalogue())
        names.push_back(entry->GetProgID());
    return names;
}

KxGuiComponent* CatalogueTest::Entry(const std::string& progId) {
    return KxCatalogue::FindCatalogueEntry(App().GetCatalogue(), progId);
}

std::vector<std::string> CatalogueTest::OnBench() {
    std::vector<std::string> names;
    for (const KxCOMObject& component : Document().GetComponents())
        names.push_back(component.GetName());
    return names;
}

// Separators stay in the list as items of their own, so positions match the menu's actions.
std::vector<std::string> CatalogueTest::Texts(const QMenu* menu) {
    std::vector<std::string> texts;
    for (const QAction* action : menu->actions())
        texts.push_back(action->text().toStdString() + (action->menu() ? ">" : ""));
    return texts;
}

std::string CatalogueTest::CallLog(KxCOMObject& component) {
    std::string log;
    component.OnCommand(kCallLogCommand, log);
    return log;
}

} // namespace cattest
