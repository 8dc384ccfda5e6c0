/*
 * Connects the main frame to the application, the documents and the views through callbacks, so
 * that none of those has to know the frame. The constructor makes the frame, gives it its links
 * and fills the hook tables that documents, files, views and mouse handling call. A call about a
 * document is first turned into its frame-side adapter through m_documents, then into the child
 * frames or views that show it. The tables are shared by the whole program and their callbacks
 * hold this object, so only one adapter can be in force at a time, and its destructor empties
 * them.
 */
#include "workbench/app/QuorFrameAdapter.h"

#include "workbench/app/KxCatalogue.h"

#include "framework/app/KxFrameworkResources.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/QuorDocumentAdapter.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/views/QuorUserWndActionHooks.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewDlg.h"
#include "workbench/views/QuorViewHooks.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMdiArea>
#include <QResizeEvent>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr UINT IDS_TOOLBAR = 10006;

// The cursor resources of the frame's table, in its order: the views name a cursor by its resource.
constexpr int kCursorIds[] = {159, 149, 151, 153, 157, 162, 161, 0,   184, 196,
                              195, 197, 193, 194, 199, 200, 244, 253, 257, 254};

// The graphic settings the views ask for by their registry names.
struct GraphicSetting {
    const char* name;
    // GetFastMove4MouseOp answers BOOL, which fits this pointer type because BOOL is an int.
    int (QuorApp::*get)() const;
};
// A setting missing from this table reads as 0 through the graphicSetting hook, so a new one the
// views ask for needs a row here.
constexpr GraphicSetting kGraphicSettings[] = {
    {"LightSource", &QuorApp::GetLightSource},
    {"Smoothness", &QuorApp::GetSmoothness},
    {"Floor", &QuorApp::GetFloor},
    {"Walls", &QuorApp::GetWalls},
    {"FastMove4MouseOp", &QuorApp::GetFastMove4MouseOp},
};

std::string LoadText(UINT id) {
    std::string text;
    KxLoadString(id, text);
    return text;
}

// A view stores or loads its state with its rendering context current, when it has one yet.
bool SerializeView(KxFrameView& view, pf::Archive& archive) {
    auto* window = dynamic_cast<QuorView*>(&view);
    // A view of another class leaves the archive untouched; false lets the load hooks report that
    // nothing was read.
    if (!window) return false;
    if (window->context()) window->makeCurrent();
    window->Serialize(archive);
    return true;
}

// The views countWorkbenchViews counts; meters and front panels are left out.
bool IsWorkbenchOrCloseUp(const KxFrameView* view) {
    const int kind = view->GetWindowKind();
    return kind == KX_KIND_WORKBENCH || kind == KX_KIND_CLOSE_UP;
}

// The windows that belong to a single component, which restoreWindowComponents ties to it again
// after a load.
bool ShowsOneComponent(const KxFrameView* view) {
    const int kind = view->GetWindowKind();
    return kind == KX_KIND_METER || kind == KX_KIND_FRONT_PANEL;
}
} // namespace

// The application and the documents are held by reference and must outlive the adapter. The
// catalogue may be null; the callbacks that need it are then left unset.
QuorFrameAdapter::QuorFrameAdapter(QuorApp& app, QuorDocuments& documents, KxCatalogue* catalogue)
    : m_app(app), m_documents(documents), m_catalogue(catalogue), m_frame(std::make_unique<KxMainFrame>()) {
    m_frame->SetLinks(MakeLinks());
    m_documents.SetMainFrame(m_frame.get());
    InstallDocumentHooks();
    InstallFileHooks();
    InstallViewHooks();
}

// The hooks go before the frame: the windows the frame still holds call them as they go.
QuorFrameAdapter::~QuorFrameAdapter() {
    // The documents close while the frame and the hooks are still in place, so a hook called on
    // the way finds both.
    m_documents.CloseAll();
    // Leaves the application no pointer to a document that has just closed.
    m_app.SetCurrentDocument(nullptr);
    m_documents.SetMainFrame(nullptr);
    // Each table is replaced by an empty one, which drops the callbacks that captured this object.
    QuorDoc::Hooks() = QuorDocHooks();
    QuorDocFile::Hooks() = QuorDocFileHooks();
    QuorViewActionHooks() = QuorViewHooks();
    QuorUserWndActionHooks() = QuorUserWndHooks();
    m_frame.reset();
}

BOOL QuorFrameAdapter::LoadFrame(UINT resourceId) {
    if (!m_frame->LoadFrame(resourceId)) return FALSE;
    LayOutAtFullSize();
    return TRUE;
}

// The frame is made maximised, so the first child frames are placed against the whole client area
// before the frame shows. Qt lays out a hidden window only when it shows: the layout runs now, and
// the client area takes its new size at once.
void QuorFrameAdapter::LayOutAtFullSize() {
    // The available geometry leaves out taskbars and docks, so the client area gets the size a
    // maximised window would have. With no screen known the frame keeps its size.
    if (const QScreen* screen = m_frame->screen()) m_frame->setGeometry(screen->availableGeometry());
    m_frame->layout()->activate();
    QMdiArea* area = m_frame->GetMdiArea();
    // The old size is given as invalid, so it differs from any real one. sendEvent delivers before
    // it returns, which is why the event can live on the stack.
    QResizeEvent resize(area->size(), QSize());
    QCoreApplication::sendEvent(area, &resize);
}

// The menu belongs to the application, not to the frame; additions made through this pointer
// change the application's own menu.
QMenu* QuorFrameAdapter::GetMenu() {
    return m_app.GetAppMenu().GetMenu();
}

QWidget* QuorFrameAdapter::GetStandardToolBar() {
    return m_frame->GetStandardToolBar();
}

// The letter is not used: the texts are loaded afresh from the string resources, so the new
// language must already be in force when this is called.
void QuorFrameAdapter::ChangeLanguage(char) {
    m_frame->ApplyLanguage();
    m_frame->UpdateStatusPanes();
    if (QToolBar* bar = m_frame->GetStandardToolBar())
        bar->setWindowTitle(QString::fromStdString(LoadText(IDS_TOOLBAR)));
    m_frame->ClearToolBars();
}

// The callbacks ask the application at the moment of the call, so the frame sees the current
// mains, units and catalogue rather than a copy from start-up.
KxMainFrame::Links QuorFrameAdapter::MakeLinks() {
    KxMainFrame::Links links;
    links.mainsIndex = [this] { return m_app.GetACNetwork(); };
    links.units = [this] { return m_app.GetUnits(); };
    links.fileNew = [this] { m_app.OnFileNew(); };
    links.saveUserConfig = [] { QuorDocFile::SaveUserConfig(); };
    links.createView = [](KxFrameDocument* document) -> KxFrameView* {
        auto* workbench = dynamic_cast<QuorFrameDocument*>(document);
        // Only a QuorFrameDocument carries a workbench document; for another class the frame gets
        // null instead of a view.
        return workbench ? new QuorView(&workbench->GetDocument(), workbench) : nullptr;
    };
    links.createCloseUpWindow = [](int framed) { return std::make_unique<QuorViewDlg>(framed); };
    links.catalogueProgId = [this](UINT commandId) {
        // The first entry with the command id wins; an id no entry has gives an empty ProgID.
        for (const KxGuiComponent* entry : m_app.GetCatalogue())
            if (entry->commandId == commandId) return entry->GetProgID();
        return std::string();
    };
    // Without a catalogue this link stays empty, so the frame has to test it before calling.
    if (m_catalogue) links.equipmentBar = [catalogue = m_catalogue] { return catalogue->GetEquipmentBar(); };
    return links;
}

// Answers a list of its own, so callers can destroy frames while they walk it. Frames without an
// active view are skipped, which lets callers use GetActiveView without a null test. A document
// with no adapter has no frames.
std::vector<KxChildFrame*> QuorFrameAdapter::FramesOf(const QuorDoc& document) const {
    const QuorFrameDocument* adapter = m_documents.Find(document);
    std::vector<KxChildFrame*> frames;
    for (KxChildFrame* frame : m_frame->GetChildFrames())
        if (adapter && frame->GetActiveView() && frame->GetActiveView()->GetFrameDocument() == adapter)
            frames.push_back(frame);
    return frames;
}

// The order of this list matters: storeView picks views by their position in it, and the load
// hooks use its first and last.
std::vector<KxFrameView*> QuorFrameAdapter::ViewsOf(const QuorDoc& document) const {
    QuorFrameDocument* adapter = m_documents.Find(document);
    return adapter ? m_frame->GetDocumentViews(adapter) : std::vector<KxFrameView*>();
}

std::vector<QuorView*> QuorFrameAdapter::WorkbenchViewsOf(const QuorDoc& document) const {
    std::vector<QuorView*> views;
    for (KxFrameView* view : ViewsOf(document))
        if (auto* workbench = dynamic_cast<QuorView*>(view)) views.push_back(workbench);
    return views;
}

void QuorFrameAdapter::InstallDocumentHooks() {
    // This is a reference to the shared table, so the assignments below take effect at once for
    // every document.
    QuorDocHooks& hooks = QuorDoc::Hooks();
    hooks.setComponents = [this](const std::vector<KxCOMObject>& components) {
        // The calculator is looked up on each call and may be null, in which case the call does
        // nothing.
        if (KxSCalcDll* calculator = m_app.GetCalculator()) calculator->SetComponents(components);
    };
    hooks.pauseCalculator = [this] {
        if (KxSCalcDll* calculator = m_app.GetCalculator()) calculator->Pause();
    };
    hooks.resumeCalculator = [this] {
        if (KxSCalcDll* calculator = m_app.GetCalculator()) calculator->Resume();
    };
    hooks.units = [this] { return m_app.GetUnits(); };
    // The letter goes as its character code, 'E' as 69.
    hooks.languageLetter = [this] { return static_cast<int>(m_app.GetLanguageLetter()); };
    hooks.acNetwork = [this] { return m_app.GetACNetwork(); };
    hooks.disableUndo = [this] { m_app.SetUndoEnabled(FALSE); };
    hooks.setCurrentDocument = [this](QuorDoc* document) { m_app.SetCurrentDocument(document); };
    hooks.updateAllViews = [this](QuorDoc& document) {
        if (QuorFrameDocument* adapter = m_documents.Find(document)) m_frame->UpdateAllViews(adapter);
    };
    hooks.redrawCloseUpWindows = [this] { m_frame->RedrawCloseUpWindows(); };
    // Works in three steps: the component's close-up windows close, the child frames showing it
    // are destroyed, and the workbench views that remain drop their references to it.
    hooks.closeComponentViews = [this](QuorDoc& document, const KxCOMObject& component) {
        m_frame->CloseComponentWindows(component);
        // An empty proxy stands for every close-up window, not for the views that show no component.
        if (component.GetUnknown())
            for (KxChildFrame* frame : FramesOf(document))
                if (frame->GetActiveView()->GetComponent() == component) frame->DestroyFrame();
        // The views are gathered only now, after the frames were destroyed, so no pointer taken
        // earlier is used. This step runs for an empty proxy too.
        for (QuorView* view : WorkbenchViewsOf(document))
            view->ForgetComponent(component);
    };
    // Keeps the first frame: of three, the second and third go; with one or none nothing happens.
    // The list is taken before the loop, so destroying a frame does not shift the indexes.
    hooks.destroyExtraViews = [this](QuorDoc& document) {
        const std::vector<KxChildFrame*> frames = FramesOf(document);
        for (size_t i = 1; i < frames.size(); ++i)
            frames[i]->DestroyFrame();
    };
    hooks.resetChildPlacement = [this] {
        m_frame->SetResetCascade(true);
        m_frame->SetSizedChild(false);
    };
    hooks.resetMode = [this] { m_frame->ResetMode(); };
    hooks.countWorkbenchViews = [this](QuorDoc& document) {
        const std::vector<KxFrameView*> views = ViewsOf(document);
        return static_cast<int>(std::count_if(views.begin(), views.end(), IsWorkbenchOrCloseUp));
    };
    hooks.documentClosed = [this](QuorDoc& document) {
        // Closing a document that is not the current one must leave the current one alone.
        if (m_app.GetCurrentDocument() == &document) m_app.SetCurrentDocument(nullptr);
        // Comes last: from here on Find no longer knows the document, and the hooks that look up
        // its frames or views would find none.
        m_documents.Remove(document);
    };
    hooks.writeDocument = [](QuorDoc& document, const std::string& path) {
        return QuorDocFile(document).Save(path);
    };
}

void QuorFrameAdapter::InstallFileHooks() {
    QuorDocFileHooks& hooks = QuorDocFile::Hooks();
    // Counts views of every kind, unlike countWorkbenchViews, because storeView is called by index
    // into this same full list.
    hooks.viewCount = [this](QuorDoc& document) { return static_cast<int>(ViewsOf(document).size()); };
    hooks.storeView = [this](QuorDoc& document, int index, pf::Archive& archive) {
        const std::vector<KxFrameView*> views = ViewsOf(document);
        // An index outside the list, or a view that is not a QuorView, writes nothing to the
        // archive.
        if (index >= 0 && static_cast<size_t>(index) < views.size())
            SerializeView(*views[static_cast<size_t>(index)], archive);
    };
    // Loads into the view the document already has; false when there is none.
    hooks.loadFirstView = [this](QuorDoc& document, pf::Archive& archive) {
        const std::vector<KxFrameView*> views = ViewsOf(document);
        return !views.empty() && SerializeView(*views.front(), archive);
    };
    // Opens one more window, starting from the last view, and reads the next state into it. A file
    // with three views thus takes loadFirstView once and this hook twice, in the order they were
    // stored.
    hooks.loadNextView = [this](QuorDoc& document, pf::Archive& archive) {
        const std::vector<KxFrameView*> views = ViewsOf(document);
        KxFrameView* next = views.empty() ? nullptr : m_frame->OpenNewView(nullptr, views.back());
        return next && SerializeView(*next, archive);
    };
    hooks.restoreWindowComponents = [this](QuorDoc& document) {
        for (KxChildFrame* frame : FramesOf(document)) {
            auto* view = dynamic_cast<QuorView*>(frame->GetActiveView());
            // Workbench and close-up windows show the whole bench and are passed over; meters and
            // front panels also lose their maximise button below.
            if (!view || !ShowsOneComponent(view)) continue;
            view->RestoreWindowComponent();
            frame->setWindowFlags(frame->windowFlags() & ~Qt::WindowMaximizeButtonHint);
        }
    };
    hooks.serializeCloseUpWindows = [this](pf::Archive& archive) {
        m_frame->SerializeCloseUpWindows(archive);
    };
    hooks.isCatalogued = [this](const std::string& progId) {
        return m_app.IsCatalogued(progId.c_str()) != FALSE;
    };
    hooks.defaultFolder = [this] { return m_app.GetDefaultFolder(); };
}

void QuorFrameAdapter::InstallViewHooks() {
    QuorViewHooks& views = QuorViewActionHooks();
    views.frameCommand = [this](UINT id) { return m_frame->OnCommand(id); };
    views.showGraphicDetails = [this] { m_frame->ShowGraphicDetails(); };
    views.openViewWindow = [this](const KxCloseUpRequest& request) {
        return m_frame->OpenViewWindow(request);
    };
    views.showCloseUpWindow = [this](const KxCloseUpRequest& request) {
        m_frame->ShowCloseUpWindow(request);
    };
    views.dynamicCloseUpView = [this] { return m_frame->GetDynamicCloseUpView(); };
    views.setDynamicCloseUpView = [this](KxFrameView* view) { m_frame->SetDynamicCloseUpView(view); };
    // Null both when no document is active and when the active one is not a workbench document.
    views.activeDocument = [this]() -> QuorDoc* {
        auto* active = dynamic_cast<QuorFrameDocument*>(m_frame->GetActiveDoc());
        return active ? &active->GetDocument() : nullptr;
    };
    views.activeViewKind = [this] {
        const KxFrameView* view = m_frame->GetActiveView();
        // With no active view the answer is -1, so the caller need not handle a null view.
        return view ? view->GetWindowKind() : -1;
    };
    views.graphicSetting = [this](const char* name) {
        // Names must match exactly, case included: "Walls" calls GetWalls, while "walls" falls
        // through to 0.
        for (const GraphicSetting& setting : kGraphicSettings)
            if (std::strcmp(setting.name, name) == 0) return (m_app.*setting.get)();
        return 0;
    };
    // Without a catalogue the hook is left as it was, not set to an empty action.
    if (m_catalogue)
        views.repaintEquipmentTree = [catalogue = m_catalogue] { catalogue->RepaintEquipmentTree(); };
    // Searches as the catalogueProgId link does but hands out the entry itself, which is still
    // held by the application's catalogue; null when no entry has the id.
    views.catalogueEntry = [this](UINT commandId) -> KxGuiComponent* {
        for (KxGuiComponent* entry : m_app.GetCatalogue())
            if (entry->commandId == commandId) return entry;
        return nullptr;
    };

    QuorUserWndHooks& mouse = QuorUserWndActionHooks();
    mouse.mode = [this] { return m_frame->GetMode(); };
    // Goes through SetMode, which treats Select and Rotate specially; switchMode below passes any
    // mode straight to SetInteractionMode. The two therefore differ for those modes.
    mouse.setMode = [this](int mode) { SetMode(mode); };
    mouse.setChosenMode = [this](int mode) { m_frame->SetChosenMode(mode); };
    mouse.switchMode = [this](int mode) { m_frame->SetInteractionMode(mode); };
    mouse.restoreMode = [this] { m_frame->RestoreMode(); };
    mouse.resetToolBarState = [this] { m_frame->ResetToolBarState(); };
    mouse.refreshToolsToolBars = [this] { m_frame->OnUpdateToolBarsCmdUI(); };
    mouse.setCursor = [this](QWidget* window, int id) { SetCursor(window, id); };
    mouse.setMouseOperationActive = [this](BOOL active) { m_frame->SetMouseOperationActive(active); };
    mouse.redrawCloseUpWindows = [this] { m_frame->RedrawCloseUpWindows(); };
    mouse.hasDynamicCloseUp = [this] { return m_frame->GetDynamicCloseUpView() != nullptr; };
    mouse.toolTips = [this] { return m_app.GetToolTips() != FALSE; };
    mouse.undoEnabled = [this] { return m_app.IsUndoEnabled() != FALSE; };
}

// Select and Rotate are set as they are; any other mode as its command sets it.
void QuorFrameAdapter::SetMode(int mode) {
    if (mode == KX_MODE_SELECT) return m_frame->ResetMode();
    if (mode == KX_MODE_ROTATE) return m_frame->SetRotateMode();
    m_frame->SetInteractionMode(mode);
}

void QuorFrameAdapter::SetCursor(QWidget* window, int id) const {
    // A cursor the table does not hold shows as the arrow, which the table holds as 0.
    const auto* found = std::find(std::begin(kCursorIds), std::end(kCursorIds), id);
    // The 0 entry stands at position 7, so an unknown id such as 300 ends there.
    if (found == std::end(kCursorIds)) found = std::find(std::begin(kCursorIds), std::end(kCursorIds), 0);
    // The frame is given the position in the table, not the resource id: 159 asks for cursor 0 and
    // 200 for cursor 15. Moving or inserting an entry without the same change in the frame's table
    // would show wrong cursors.
    window->setCursor(m_frame->GetCursor(static_cast<int>(found - std::begin(kCursorIds))));
}
