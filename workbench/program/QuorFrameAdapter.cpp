/*
 * Joins the main window to the application, the open documents and their 3-D views: one object
 * answers four interfaces and mostly forwards to m_app, m_frame or m_documents. A call that names
 * a document usually finds its adapter first, then the frame's windows showing it. Loaded
 * instrument states gather in m_pendingTools until the acquisition section arrives, then apply at
 * once or, after ReadSectionsInto, wait for ApplySections. States a save could not keep wait in
 * m_unkeptStates for SaveEnded. The constructor hands the frame to the documents, and the
 * destructor closes the documents before the frame goes.
 */
#include "workbench/program/QuorFrameAdapter.h"

#include "workbench/program/KxCatalogue.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxFileDialog.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxMessageBox.h"
#include "framework/core/KxException.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/program/QuorDocumentAdapter.h"
#include "workbench/tools/KxSaveDlg.h"
#include "workbench/tools/KxToolsMgrCom.h"
#include "workbench/tools/KxToolsMgrEms.h"
#include "workbench/tools/KxToolsMgrMisc.h"
#include "workbench/tools/QuorFrameTools.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewDlg.h"

#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QToolBar>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {
// The cursor resources of the frame's table, in its order: the views name a cursor by its resource.
constexpr int kCursorIds[] = {159, 149, 151, 153, 157, 162, 161, 0,   184, 196,
                              195, 197, 193, 194, 199, 200, 244, 253, 257, 254};

// The graphic settings the views ask for by their registry names.
struct GraphicSetting {
    const char* name;
    // A member pointer rather than a value, so the setting is read from the application at the
    // moment a view asks, and a changed setting needs no update here.
    int (QuorApp::*get)() const;
};
constexpr GraphicSetting kGraphicSettings[] = {
    {"LightSource", &QuorApp::GetLightSource},
    {"Smoothness", &QuorApp::GetSmoothness},
    {"Floor", &QuorApp::GetFloor},
    {"Walls", &QuorApp::GetWalls},
    {"FastMove4MouseOp", &QuorApp::GetFastMove4MouseOp},
};

constexpr char kCaption[] = "Quor";

// A view stores or loads its state with its rendering context current, when it has one yet.
bool SerializeView(KxFrameView& view, pf::Archive& archive) {
    auto* window = dynamic_cast<QuorView*>(&view);
    // A view of another class neither reads nor writes anything, and the false makes LoadFirstView
    // and LoadNextView report failure.
    if (!window) return false;
    if (window->context()) window->makeCurrent();
    window->Serialize(archive);
    return true;
}

// Used as the predicate of CountWorkbenchViews. The view is dereferenced untested, so it must not
// be null.
bool IsWorkbenchOrCloseUp(const KxFrameView* view) {
    const int kind = view->GetWindowKind();
    return kind == KX_KIND_WORKBENCH || kind == KX_KIND_CLOSE_UP;
}

// The window kinds that RestoreWindowComponents treats as bound to a single component; the
// workbench and close-up kinds are left out.
bool ShowsOneComponent(const KxFrameView* view) {
    const int kind = view->GetWindowKind();
    return kind == KX_KIND_METER || kind == KX_KIND_FRONT_PANEL;
}
} // namespace

// m_frame is declared last in the class, so it is built when the other members already exist. The
// frame receives *this as its links while this constructor is still running.
QuorFrameAdapter::QuorFrameAdapter(QuorApp& app, QuorDocuments& documents)
    : m_app(app), m_documents(documents),
      m_frame(std::make_unique<KxMainFrame>(*this, std::make_unique<QuorFrameTools>(app))) {
    // Only now is there a frame to give. Until this call the documents hold null for both the
    // frame and the site.
    m_documents.SetMainFrame(m_frame.get(), this);
}

// The order matters. Closing the documents needs their windows, so the frame must still exist; the
// application and the document list then drop their pointers; the frame goes last, reset by hand
// while this object, which it uses as its links, is still whole.
QuorFrameAdapter::~QuorFrameAdapter() {
    m_documents.CloseAll();
    m_app.SetCurrentDocument(nullptr);
    m_documents.SetMainFrame(nullptr, nullptr);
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
    // The geometry comes first, because the layout shares out whatever size the frame has at that
    // moment. Without a screen the frame keeps its present size and the remaining steps still run.
    if (const QScreen* screen = m_frame->screen()) m_frame->setGeometry(screen->availableGeometry());
    m_frame->layout()->activate();
    QMdiArea* area = m_frame->GetMdiArea();
    // The area's size is read after the layout has run, so it is the new one; the old size is left
    // invalid. sendEvent delivers at once, where Qt would hold a hidden widget's resize until it
    // is shown.
    QResizeEvent resize(area->size(), QSize());
    QCoreApplication::sendEvent(area, &resize);
}

bool QuorFrameAdapter::IsMouseOperationInProgress() {
    return m_documents.IsMouseOperationInProgress();
}

QMenu* QuorFrameAdapter::GetMenu() {
    return m_app.GetAppMenu().GetMenu();
}

QWidget* QuorFrameAdapter::GetStandardToolBar() {
    return m_frame->GetStandardToolBar();
}

// The letter is not read here: the title comes from KxLoadText, which is given no language, so the
// new language must already be in force when this is called.
void QuorFrameAdapter::ChangeLanguage(char) {
    m_frame->ApplyLanguage();
    m_frame->UpdateStatusPanes();
    if (QToolBar* bar = m_frame->GetStandardToolBar())
        bar->setWindowTitle(QString::fromStdString(KxLoadText(IDS_TOOLBAR)));
    m_frame->ClearToolBars();
}

// The frame's links

int QuorFrameAdapter::GetMainsIndex() {
    return m_app.GetACNetwork();
}

int QuorFrameAdapter::GetUnits() {
    return m_app.GetUnits();
}

void QuorFrameAdapter::FileNew() {
    m_app.OnFileNew();
}

void QuorFrameAdapter::SaveUserConfig() {
    QuorDocFile::SaveUserConfig(*this);
}

// The callers here test for null, so without a KxCatalogue the equipment bar is null, and marking
// an entry or repainting the tree does nothing.
KxCatalogue* QuorFrameAdapter::Catalogue() const {
    return dynamic_cast<KxCatalogue*>(&m_app.GetCatalogueSeam());
}

void QuorFrameAdapter::ShowStopwatchHelp(DWORD_PTR context, LPARAM spot) {
    m_app.ShowStopwatchHelp(context, spot);
}

QWidget* QuorFrameAdapter::GetEquipmentBar() {
    KxCatalogue* catalogue = Catalogue();
    return catalogue ? catalogue->GetEquipmentBar() : nullptr;
}

// Only a QuorFrameDocument gets a view; another kind of document, or null, gives null. The new
// view is returned as a bare pointer and not kept here, so the receiver has to take charge of it.
KxFrameView* QuorFrameAdapter::CreateView(KxFrameDocument* document) {
    auto* workbench = dynamic_cast<QuorFrameDocument*>(document);
    return workbench ? new QuorView(&workbench->GetDocument(), *this, workbench) : nullptr;
}

std::unique_ptr<KxCloseUpWindow> QuorFrameAdapter::CreateCloseUpWindow(int framed) {
    return std::make_unique<QuorViewDlg>(framed, *this);
}

std::string QuorFrameAdapter::GetCatalogueProgId(UINT commandId) {
    const KxGuiComponent* entry = GetCatalogueEntry(commandId);
    return entry ? entry->GetProgID() : std::string();
}

// A frame counts as the document's when its active view belongs to the document's adapter. The
// frames in the result therefore had an active view when it was made, which CloseComponentViews
// relies on. An unknown document gives an empty list.
std::vector<KxChildFrame*> QuorFrameAdapter::FramesOf(const QuorDoc& document) const {
    const QuorFrameDocument* adapter = m_documents.Find(document);
    std::vector<KxChildFrame*> frames;
    for (KxChildFrame* frame : m_frame->GetChildFrames())
        if (adapter && frame->GetActiveView() && frame->GetActiveView()->GetFrameDocument() == adapter)
            frames.push_back(frame);
    return frames;
}

// The list is separate from the frame's own, so callers can open or destroy windows while they
// hold it, but a view in it may be gone once its window is.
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

// The documents' site: the calculator and the settings

bool QuorFrameAdapter::IsCatalogued(const std::string& progId) {
    return m_app.IsCatalogued(progId.c_str()) != FALSE;
}

// Like Pause and Resume below, this does nothing when the application has no calculator.
void QuorFrameAdapter::SetComponents(const std::vector<KxCOMObject>& components) {
    if (KxSCalcDll* calculator = m_app.GetCalculator()) calculator->SetComponents(components);
}

void QuorFrameAdapter::PauseCalculator() {
    if (KxSCalcDll* calculator = m_app.GetCalculator()) calculator->Pause();
}

void QuorFrameAdapter::ResumeCalculator() {
    if (KxSCalcDll* calculator = m_app.GetCalculator()) calculator->Resume();
}

int QuorFrameAdapter::GetLanguageLetter() {
    return static_cast<int>(m_app.GetLanguageLetter());
}

// The same value as GetMainsIndex: the frame's links and the documents' site ask for it under two
// names, so a change to one has to be made to the other.
int QuorFrameAdapter::GetACNetwork() {
    return m_app.GetACNetwork();
}

void QuorFrameAdapter::DisableUndo() {
    m_app.SetUndoEnabled(FALSE);
}

// The next child frame opens at the top-left corner and is no close-up window.
void QuorFrameAdapter::DocumentCreated(QuorDoc& document) {
    m_frame->SetResetCascade(true);
    m_frame->SetSizedChild(false);
    m_app.SetCurrentDocument(&document);
}

// The application's current document is left alone here; DocumentClosed and the destructor are the
// places that clear it.
void QuorFrameAdapter::DocumentDestroyed(QuorDoc&) {
    m_frame->SetResetCascade(true);
    m_frame->SetSizedChild(false);
}

void QuorFrameAdapter::MarkCatalogueEntry(const std::string& progId, int available) {
    if (KxCatalogue* catalogue = Catalogue()) catalogue->MarkCatalogueEntry(progId, available);
}

// The documents' site: the frame's windows

void QuorFrameAdapter::UpdateAllViews(QuorDoc& document) {
    if (QuorFrameDocument* adapter = m_documents.Find(document)) m_frame->UpdateAllViews(adapter);
}

void QuorFrameAdapter::RedrawCloseUpWindows() {
    m_frame->RedrawCloseUpWindows();
}

// Three kinds of holder let go of the component: close-up windows, child frames whose active view
// shows it, and workbench views that remember it.
void QuorFrameAdapter::CloseComponentViews(QuorDoc& document, const KxCOMObject& component) {
    m_frame->CloseComponentWindows(component);
    // An empty proxy stands for every close-up window, not for the views that show no component.
    if (component.GetUnknown())
        for (KxChildFrame* frame : FramesOf(document))
            if (frame->GetActiveView()->GetComponent() == component) frame->DestroyFrame();
    // The views are gathered afresh after the frames above were destroyed, rather than from a list
    // made before.
    for (QuorView* view : WorkbenchViewsOf(document))
        view->ForgetComponent(component);
}

// Index 0, the document's first frame, stays. With three frames, 1 and 2 are destroyed; with one
// or none the loop does not run. The list was copied beforehand, so destroying a frame does not
// shift the indexes.
void QuorFrameAdapter::DestroyExtraViews(QuorDoc& document) {
    const std::vector<KxChildFrame*> frames = FramesOf(document);
    for (size_t i = 1; i < frames.size(); ++i)
        frames[i]->DestroyFrame();
}

void QuorFrameAdapter::ResetMode() {
    m_frame->ResetMode();
}

// Meter and front panel windows do not count: a document with two workbench views, one close-up
// view and one meter gives 3.
int QuorFrameAdapter::CountWorkbenchViews(QuorDoc& document) {
    const std::vector<KxFrameView*> views = ViewsOf(document);
    return static_cast<int>(std::count_if(views.begin(), views.end(), IsWorkbenchOrCloseUp));
}

// A tool that does not answer as an instrument program must stops the closing at that tool.
void QuorFrameAdapter::CloseAllTools() {
    for (QuorToolsKind kind : {QuorToolsKind::ems, QuorToolsKind::com, QuorToolsKind::misc}) {
        QuorToolsSeam* tools = m_app.GetToolsManager(kind);
        // The try sits inside the loop, so an exception from one manager ends only that manager's
        // closing and the next kind still gets its turn.
        try {
            if (tools) tools->CloseAllTools();
        } catch (KxException* exception) {
            // The exception is caught by pointer, so the handler has to dispose of it.
            exception->Delete();
        }
    }
}

// A data table that does not answer as one does not keep the document.
bool QuorFrameAdapter::IsDataTableBusy() {
    // The cast of a null manager is null too, so a missing manager counts as not busy.
    auto* misc = dynamic_cast<KxToolsMgrMisc*>(m_app.GetToolsManager(QuorToolsKind::misc));
    try {
        return misc && misc->IsDataTableBusy();
    } catch (KxException* exception) {
        exception->Delete();
        return false;
    }
}

// An instrument that does not answer as one has no changes to keep.
bool QuorFrameAdapter::ToolsModified() {
    const auto* ems = dynamic_cast<const KxToolsMgrEms*>(m_app.GetToolsManager(QuorToolsKind::ems));
    const auto* com = dynamic_cast<const KxToolsMgrCom*>(m_app.GetToolsManager(QuorToolsKind::com));
    try {
        // Either manager is enough. The com manager is not asked once the ems one reports changes,
        // and a missing manager counts as unmodified.
        return (ems && ems->IsModified()) || (com && com->IsModified());
    } catch (KxException* exception) {
        exception->Delete();
        return false;
    }
}

BOOL QuorFrameAdapter::SerializeSection(FileSection section, pf::File& file, int loading,
                                        const std::string& tempFolder) {
    // Held by its own type beside the general tools pointer, because the acquisition state is
    // written through a method called on KxToolsMgrEms.
    auto* ems = dynamic_cast<KxToolsMgrEms*>(m_app.GetToolsManager(QuorToolsKind::ems));
    KxToolsMgr* tools = nullptr;
    switch (section) {
    case emsToolsSection:
    case acquisitionState:
        tools = ems;
        break;
    case comToolsSection:
        tools = dynamic_cast<KxToolsMgr*>(m_app.GetToolsManager(QuorToolsKind::com));
        break;
    case miscToolsSection:
        tools = dynamic_cast<KxToolsMgr*>(m_app.GetToolsManager(QuorToolsKind::misc));
        break;
    }
    // Without a fitting manager the base site deals with the section. Past this line tools is set,
    // and for the acquisition state so is ems, since both are then the same pointer; that is why
    // ems is used below without a test.
    if (!tools) return QuorDocSite::SerializeSection(section, file, loading, tempFolder);
    if (!loading) {
        try {
            if (section != acquisitionState) {
                // Told once the save has ended (SaveEnded).
                const std::string unkept = tools->WriteTools(file, tempFolder);
                // Messages from several sections gather one per line: "A" from one and "B" from
                // the next become two lines in a single box.
                if (!unkept.empty()) m_unkeptStates += (m_unkeptStates.empty() ? "" : "\n") + unkept;
                return TRUE;
            }
            ems->WriteAcquisitionState(file, tempFolder);
        } catch (...) {
            // The save fails, and says so itself.
            m_unkeptStates.clear();
            throw;
        }
        return TRUE;
    }
    try {
        if (section != acquisitionState) {
            // Nothing is applied yet. The states are kept with the manager that read them, in the
            // order the sections come, and wait for the acquisition state. The flag is true for
            // the ems section alone.
            m_pendingTools.emplace_back(tools, tools->ReadTools(file, section == emsToolsSection));
            return TRUE;
        }
        // The values follow the field order of ToolStates: the tools still empty, then the
        // acquisition state, the path and the temporary folder. The tools are filled in below,
        // once the end of the file has been checked.
        ToolStates states{{}, KxToolsMgrEms::ReadAcquisitionState(file), file.GetPath(), tempFolder};
        // Checked before anything of the file is applied.
        CheckNothingFollows(file);
        // The exchange takes the gathered states and leaves the member empty, so the next file
        // starts with none.
        states.tools = std::exchange(m_pendingTools, {});
        // With sections set by ReadSectionsInto the states are only stored, and the instruments
        // stay as they are until ApplySections; otherwise they apply right away.
        if (m_readInto)
            m_readInto->tools = std::move(states);
        else
            ApplyToolStates(states);
        return TRUE;
    } catch (...) {
        // A failure in one section drops what the earlier ones gathered. Left behind, those states
        // would be applied together with the next file's.
        m_pendingTools.clear();
        throw;
    }
}

void QuorFrameAdapter::ApplyToolStates(const ToolStates& states) {
    auto* ems = dynamic_cast<KxToolsMgrEms*>(m_app.GetToolsManager(QuorToolsKind::ems));
    // What could not be kept is told once, after everything that could be was.
    std::string problems;
    // Skips empty answers and puts a separator only between problems: "A", "" and "B" give "A; B".
    const auto add = [&problems](const std::string& problem) {
        if (!problem.empty()) problems += (problems.empty() ? "" : "; ") + problem;
    };
    // Managers apply in the order their sections were read, and the acquisition state follows
    // after the last of them.
    for (const auto& [manager, loaded] : states.tools)
        add(manager->ApplyTools(loaded, states.tempFolder));
    if (ems) add(ems->ApplyAcquisitionState(states.acquisition, states.tempFolder));
    if (!problems.empty()) ShowError(pf::NamedAfter(states.path, problems));
}

// Takes over what was held while a document was read: the close-up windows are moved into the
// frame, then the instruments get their states, if any were read.
void QuorFrameAdapter::ApplySections(FileSections& sections) {
    m_frame->AddCloseUpWindows(std::move(sections.closeUps));
    if (sections.tools) ApplyToolStates(*sections.tools);
    // Emptied, so that a second call with the same sections does not apply the instrument states
    // again.
    sections = {};
}

// A document without a window still becomes the current one and updates the calculator; only the
// activation is skipped. Otherwise its first frame is activated, before the calculator is updated.
void QuorFrameAdapter::MakeBench(QuorDoc& document) {
    m_app.SetCurrentDocument(&document);
    const std::vector<KxChildFrame*> frames = FramesOf(document);
    if (!frames.empty()) m_frame->GetMdiArea()->setActiveSubWindow(frames.front());
    document.UpdateCalculator();
}

// The bench is on disk, whole, before the box that holds the user comes up; a save that failed says
// so itself, and "saved without it" would be untrue.
void QuorFrameAdapter::SaveEnded(QuorDoc&, bool saved) {
    // Taken out whether or not the save succeeded, so messages from this save cannot turn up after
    // a later one.
    const std::string unkept = std::exchange(m_unkeptStates, {});
    if (saved && !unkept.empty()) ShowError(unkept);
}

void QuorFrameAdapter::DocumentClosed(QuorDoc& document) {
    // Compared before Remove, which destroys the document. Another document that is current stays
    // so.
    if (m_app.GetCurrentDocument() == &document) m_app.SetCurrentDocument(nullptr);
    // The close-up windows show the bench's equipment, and go with it: one restored from its file
    // whose equipment no longer answers would otherwise stay over the next bench.
    m_frame->CloseComponentWindows(KxCOMObject());
    // Must stay last: the reference is dead after this call.
    m_documents.Remove(document);
}

// The documents' site: the windows in the file

int QuorFrameAdapter::GetViewCount(QuorDoc& document) {
    return static_cast<int>(ViewsOf(document).size());
}

// An index outside 0 to GetViewCount - 1 writes nothing. The index is the view's place in the list
// ViewsOf returns.
void QuorFrameAdapter::StoreView(QuorDoc& document, int index, pf::Archive& archive) {
    const std::vector<KxFrameView*> views = ViewsOf(document);
    if (index >= 0 && static_cast<size_t>(index) < views.size())
        SerializeView(*views[static_cast<size_t>(index)], archive);
}

// Loads into a view the document already has and opens none, so it gives false when the document
// has no window yet.
bool QuorFrameAdapter::LoadFirstView(QuorDoc& document, pf::Archive& archive) {
    const std::vector<KxFrameView*> views = ViewsOf(document);
    return !views.empty() && SerializeView(*views.front(), archive);
}

// Opens a further window modelled on the document's last view and loads into it. The list is read
// anew on each call, and a document without a view gives false, so the first view has to exist
// beforehand.
bool QuorFrameAdapter::LoadNextView(QuorDoc& document, pf::Archive& archive) {
    const std::vector<KxFrameView*> views = ViewsOf(document);
    KxFrameView* next = views.empty() ? nullptr : m_frame->OpenNewView(nullptr, views.back());
    return next && SerializeView(*next, archive);
}

void QuorFrameAdapter::RestoreWindowComponents(QuorDoc& document) {
    for (KxChildFrame* frame : FramesOf(document)) {
        auto* view = dynamic_cast<QuorView*>(frame->GetActiveView());
        if (!view || !ShowsOneComponent(view)) continue;
        view->RestoreWindowComponent();
        // The other window flags are kept; only the maximise button is taken away.
        frame->setWindowFlags(frame->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    }
}

void QuorFrameAdapter::SerializeCloseUpWindows(pf::Archive& archive) {
    // Only loading is diverted. Windows read for a document not yet adopted are kept in the
    // sections, while storing goes to the frame even when sections are set.
    if (m_readInto && !archive.IsStoring())
        m_readInto->closeUps = m_frame->LoadCloseUpWindows(archive);
    else
        m_frame->SerializeCloseUpWindows(archive);
}

std::string QuorFrameAdapter::GetDefaultFolder() {
    return m_app.GetDefaultFolder();
}

// The documents' site: the user's answers

void QuorFrameAdapter::ShowWarning(const std::string& text) {
    KxMessageBox(KxGetMainWnd(), kCaption, QString::fromStdString(text), QMessageBox::Warning);
}

// Worker threads never block on the user interface: an error they meet is not shown.
void QuorFrameAdapter::ShowError(const std::string& text) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    KxMessageBox(KxGetMainWnd(), QApplication::applicationName(), QString::fromStdString(text),
                 QMessageBox::Critical);
}

QuorDocSite::SaveAnswer QuorFrameAdapter::AskSaveChanges(const std::string& name) {
    KxSaveDlg question(name, KxGetMainWnd());
    // Without its window nothing was answered: the document stays open.
    if (question.DoModal() == -1) return answerCancel;
    // A result other than Yes or No, whatever closed the box, counts as Cancel.
    switch (question.GetResult()) {
    case KxSaveDlg::resultYes:
        return answerYes;
    case KxSaveDlg::resultNo:
        return answerNo;
    default:
        return answerCancel;
    }
}

QuorDocSite::SaveAnswer QuorFrameAdapter::AskReplaceChanged(const std::string& path) {
    const QString question =
        QString::fromStdString(path) +
        " has changed on disk since this bench was opened or saved.\nDo you want to replace it?";
    // Anything but Yes, including closing the box, means No, so the file on disk is replaced only
    // on an explicit answer. answerCancel is never returned.
    return KxMessageBox(KxGetMainWnd(), QApplication::applicationName(), question, QMessageBox::Warning,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes
               ? answerYes
               : answerNo;
}

QuorDocSite::SaveAnswer QuorFrameAdapter::AskSaveElsewhere(const std::string& question) {
    // Unlike AskReplaceChanged, Yes is the default button here; closing the box still counts as
    // No.
    return KxMessageBox(KxGetMainWnd(), QApplication::applicationName(), QString::fromStdString(question),
                        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
                   QMessageBox::Yes
               ? answerYes
               : answerNo;
}

bool QuorFrameAdapter::ChooseSavePath(const std::string& filter, const std::string& proposed,
                                      const std::string& folder, std::string& path) {
    KxFileDialog dialog(KxGetMainWnd());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    KxSetFileTypes(dialog, filter);
    // The folder is set before the name, because Qt looks for a bare file name in the dialog's
    // current directory.
    dialog.setDirectory(QString::fromStdString(folder));
    dialog.selectFile(QString::fromStdString(proposed));
    // On a cancelled dialog path is left as the caller passed it; it is written only when the
    // result is true.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

// The windows' site: modes and cursors

int QuorFrameAdapter::GetMode() {
    return m_frame->GetMode();
}

// Select and Rotate are set as they are; any other mode as its command sets it.
void QuorFrameAdapter::SetMode(int mode) {
    if (mode == KX_MODE_SELECT) return m_frame->ResetMode();
    if (mode == KX_MODE_ROTATE) return m_frame->SetRotateMode();
    m_frame->SetInteractionMode(mode);
}

void QuorFrameAdapter::SetChosenMode(int mode) {
    m_frame->SetChosenMode(mode);
}

// Goes straight to SetInteractionMode for every mode, Select and Rotate included, where SetMode
// treats those two apart.
void QuorFrameAdapter::SwitchMode(int mode) {
    m_frame->SetInteractionMode(mode);
}

void QuorFrameAdapter::RestoreMode() {
    m_frame->RestoreMode();
}

void QuorFrameAdapter::ResetToolBarState() {
    m_frame->ResetToolBarState();
}

void QuorFrameAdapter::RefreshToolsToolBars() {
    m_frame->OnUpdateToolBarsCmdUI();
}

void QuorFrameAdapter::SetCursor(QWidget* window, int id) {
    // A cursor the table does not hold shows as the arrow, which the table holds as 0.
    const auto* found = std::find(std::begin(kCursorIds), std::end(kCursorIds), id);
    if (found == std::end(kCursorIds)) found = std::find(std::begin(kCursorIds), std::end(kCursorIds), 0);
    window->setCursor(m_frame->GetCursor(static_cast<int>(found - std::begin(kCursorIds))));
}

void QuorFrameAdapter::SetMouseOperationActive(BOOL active) {
    m_frame->SetMouseOperationActive(active);
}

// The windows' site: the frame's commands and windows

void QuorFrameAdapter::FrameCommand(UINT id) {
    m_frame->OnCommand(id);
}

void QuorFrameAdapter::ShowGraphicDetails() {
    m_frame->ShowGraphicDetails();
}

void QuorFrameAdapter::OpenViewWindow(const KxCloseUpRequest& request) {
    m_frame->OpenViewWindow(request);
}

void QuorFrameAdapter::ShowCloseUpWindow(const KxCloseUpRequest& request) {
    m_frame->ShowCloseUpWindow(request);
}

KxFrameView* QuorFrameAdapter::GetDynamicCloseUpView() {
    return m_frame->GetDynamicCloseUpView();
}

void QuorFrameAdapter::SetDynamicCloseUpView(KxFrameView* view) {
    m_frame->SetDynamicCloseUpView(view);
}

QuorDoc* QuorFrameAdapter::GetActiveWorkbenchDoc() {
    // While a document is being read it takes precedence over the active window's, so that
    // close-up windows loaded with it look for their components there and not on the bench the
    // user still sees.
    return m_reading ? m_reading : m_documents.GetActiveDocument();
}

int QuorFrameAdapter::GetActiveViewKind() {
    const KxFrameView* view = m_frame->GetActiveView();
    // -1 stands for no active view.
    return view ? view->GetWindowKind() : -1;
}

// The windows' site: settings and the catalogue

int QuorFrameAdapter::GetGraphicSetting(const char* name, int) {
    // Names must match exactly, case included. A name the table lacks gives 0; the default the
    // caller passes is not consulted.
    for (const GraphicSetting& setting : kGraphicSettings)
        if (std::strcmp(setting.name, name) == 0) return (m_app.*setting.get)();
    return 0;
}

bool QuorFrameAdapter::GetToolTips() {
    return m_app.GetToolTips() != FALSE;
}

bool QuorFrameAdapter::IsUndoEnabled() {
    return m_app.IsUndoEnabled() != FALSE;
}

KxGuiComponent* QuorFrameAdapter::GetCatalogueEntry(UINT commandId) {
    // The first entry with the number wins, and null means there is none, which GetCatalogueProgId
    // turns into an empty string. The entry still belongs to the catalogue.
    for (KxGuiComponent* entry : m_app.GetCatalogue())
        if (entry->commandId == commandId) return entry;
    return nullptr;
}

void QuorFrameAdapter::RepaintEquipmentTree() {
    if (KxCatalogue* catalogue = Catalogue()) catalogue->RepaintEquipmentTree();
}
