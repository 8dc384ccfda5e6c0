#include "workbench/frames/KxMainFrame.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxApp.h"
#include "framework/app/KxFileDialog.h"
#include "framework/app/KxMenu.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "framework/app/KxWindowHold.h"
#include "framework/core/KxUtf8Prefix.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "workbench/QuorIds.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/views/KxCascade.h"
#include "workbench/views/QuorUserWndActionRules.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include "workbench/frames/KxIdleUpdate.h"
#include <QToolBar>
#include <QToolTip>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Hands every event of the program to the function, and lets it go on.
class EventWatch final : public QObject {
public:
    explicit EventWatch(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

// The mode a mode command chooses; -1 for any other command.
int ModeOfCommand(UINT id) {
    const auto found = std::find(std::begin(quorui::kModeCommands), std::end(quorui::kModeCommands), id);
    return found == std::end(quorui::kModeCommands)
               ? -1
               : static_cast<int>(found - std::begin(quorui::kModeCommands));
}

// Group-cursor resources of the program, by position; 0 is the system arrow.
constexpr UINT kCursorIds[KxMainFrame::kCursorCount] = {159, 149, 151, 153, 157, 162, 161, 0,   184, 196,
                                                        195, 197, 193, 194, 199, 200, 244, 253, 257, 254};

// Broadcasts to the instrument programs.
struct InstrumentCommand {
    UINT command;
    const char* message;
};

constexpr InstrumentCommand kInstrumentCommands[] = {
    {ID_INSTRUMENT_METERING, "KxInstrument.Metering"},
    {ID_INSTRUMENT_OSCILLOSCOPE, "KxInstrument.Oscilloscope"},
    {ID_INSTRUMENT_PHASOR, "KxInstrument.Phasor"},
    {ID_INSTRUMENT_HARMONIC, "KxInstrument.Harmonic"},
    {ID_INSTRUMENT_DATA_TABLE, "KxInstrument.DataTable"},
    {ID_INSTRUMENT_ANALOG_OUTPUT1, "KxInstrument.AnalogOutput1"},
    {ID_INSTRUMENT_ANALOG_OUTPUT2, "KxInstrument.AnalogOutput2"},
    {ID_INSTRUMENT_VIRTUAL_SETTING, "KxInstrument.VirtualSetting"},
    {ID_INSTRUMENT_OPEN, "KxInstrument.Open"},
};
constexpr char kInstrumentExit[] = "KxInstrument.Exit";

// Ranges whose tooltips the buttons carry themselves.
constexpr UINT kOwnTipRanges[][2] = {
    {ID_PLACE_FIRST, ID_PLACE_LAST}, {ID_INSTRUMENT_FIRST, ID_INSTRUMENT_LAST}, {42700, 42899}};
// The idle prompt: no command's prompt is shown.
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// The platform's message of a command that failed.
constexpr UINT AFX_IDP_COMMAND_FAILURE = 0xF107;
constexpr UINT kMainsStrings[] = {IDS_AC_NETWORK_120, IDS_AC_NETWORK_220, IDS_AC_NETWORK_240};

// The Window menu keeps New Window, Cascade, Tile, Arrange Icons and a separator.
constexpr int kFixedWindowItems = 5;
constexpr int kMaxListedWindows = 9;
constexpr int kStatusPaneWidth = 140;
// Menus open one inside another at most this deep: the menu bar's pop-up and its sub-menus.
constexpr int kMaxOpenMenus = 8;
// The help of the Instruments toolbar's View item sits at its title's id + 65536: the item carries
// the bar's id, which follows the order the bars were made in and falls among the equipment bars'.
constexpr UINT kInstrumentsBarHelp = IDS_INSTRUMENTS_TITLE;
// How often at most the toolbar buttons follow the command states while something happens.
constexpr int kIdleUpdateMs = 250;

constexpr char kHookedProperty[] = "kxFrameHooked";

// Accelerators that no menu item shows.
struct Accelerator {
    const char* keys;
    UINT command;
};
constexpr Accelerator kHiddenAccelerators[] = {{"Alt+Backspace", ID_EDIT_UNDO}};

QString LoadQText(UINT id) {
    return QString::fromStdString(pf::LoadText(id));
}

// The part of a string resource before or after its "\n".
std::string LinePart(const std::string& text, bool second) {
    const size_t newline = text.find('\n');
    if (newline == std::string::npos) return second ? std::string() : text;
    return second ? text.substr(newline + 1) : text.substr(0, newline);
}

// At most room - 1 bytes, never splitting a character.
std::string FitBuffer(const std::string& text, size_t room) {
    return KxUtf8Prefix(text, room - 1);
}

bool InRange(UINT id, UINT first, UINT last) {
    return id >= first && id <= last;
}

// The bar ids of the tools managers' toolbars.
constexpr UINT kFirstManagerBar = 42900;
constexpr UINT kLastManagerBar = 42950;

char LanguageLetter() {
    const KxApp* app = AfxGetApp();
    return app && app->GetLanguage() ? app->GetLanguage()->GetLanguage() : '0';
}

} // namespace

KxMainFrame::KxMainFrame(Links& links, std::unique_ptr<KxFrameTools> tools)
    : m_tools(tools ? std::move(tools) : std::make_unique<KxFrameTools>()), m_mdiArea(new QMdiArea(this)),
      m_links(links),
      m_idleUpdate(new KxIdleUpdate(this, kIdleUpdateMs, [this] { OnUpdateToolBarsCmdUI(); })),
      m_lastPromptId(AFX_IDS_IDLEMESSAGE) {
    setCentralWidget(m_mdiArea);
    LoadCursors();
    if (KxApp* app = AfxGetApp()) app->LoadDefaultFolder();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { OnSubWindowActivated(window); });
    // A menu's command runs once the menu has closed, as the window system posts it: the command may
    // load the menus anew (a language change) and so delete the menu still delivering it.
    connect(menuBar(), &QMenuBar::triggered, this, [this](QAction* action) {
        if (const UINT id = KxMenu::GetCommandId(action))
            QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, [this] { ShowDisplayChangeWarning(); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { OnHelpKey(); });
    // The document windows take turns as the system's MDI frames give them.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
    connect(next, &QShortcut::activated, m_mdiArea, &QMdiArea::activateNextSubWindow);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), this);
    connect(previous, &QShortcut::activated, m_mdiArea, &QMdiArea::activatePreviousSubWindow);
}

KxMainFrame::~KxMainFrame() {
    // The windows closed below, and the area destroyed after this body, activate other windows:
    // nothing of this frame is left to hear of it.
    m_mdiArea->disconnect(this);
    if (m_receiver) pf::UnregisterReceiver(m_receiver);
    if (KxGetMainWnd() == this) KxSetMainWnd(nullptr, 0);
    if (QMenu* menu = AppMenu()) menu->removeEventFilter(this);
    CloseCloseUpWindows(m_closeUps);
    for (KxChildFrame* frame : GetChildFrames())
        frame->DestroyFrame();
}

BOOL KxMainFrame::LoadFrame(UINT resourceId) {
    KxApp* app = AfxGetApp();
    if (app && !app->GetAppMenu().GetMenu()) app->LoadAppMenu(resourceId);
    setWindowTitle(QString::fromStdString(LinePart(pf::LoadText(resourceId), false)));
    RefreshMenuBar();
    if (OnCreate() == -1) return FALSE;
    RegisterMessages();
    KxSetMainWnd(this, m_receiver);
    m_idleUpdate->Start();
    return TRUE;
}

int KxMainFrame::OnCreate() {
    m_standardBar = m_tools->CreateStandardBar(this);
    if (!m_standardBar) return -1;
    addToolBar(Qt::TopToolBarArea, m_standardBar);
    HookToolBar(m_standardBar);
    m_colorBar = m_tools->CreateColorBar(this);
    if (!m_colorBar) return -1;
    addToolBar(Qt::TopToolBarArea, m_colorBar);
    HookToolBar(m_colorBar);
    m_statusBar = statusBar();
    m_statusPane = new QLabel(m_statusBar);
    // At least its designed width; wider when the system font needs it for the mains text.
    m_statusPane->setMinimumWidth(kStatusPaneWidth);
    m_statusBar->addPermanentWidget(m_statusPane);
    return 0;
}

void KxMainFrame::RegisterMessages() {
    pf::RegisterCoalescingMessage("KX_REFRESH");
    // Known before the first message comes: a message whose name the process never registered is
    // dropped on arrival from another process.
    RegisterWindowMessageA(kStopWatchHelpMessage);
    pf::ReceiverInfo info;
    info.name = kReceiverName;
    info.handler = [this](UINT message, WPARAM wParam, LPARAM lParam) { OnMessage(message, wParam, lParam); };
    m_receiver = pf::RegisterReceiver(std::move(info));
}

void KxMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT refresh = RegisterWindowMessageA("KX_REFRESH");
    static const UINT calculatorError = RegisterWindowMessageA("KX_KXSCALC_ERROR");
    static const UINT auxInputSettings = RegisterWindowMessageA("KX_AUXINPUTSETTINGS");
    static const UINT quorApp = RegisterWindowMessageA("KX_QUOR_APP");
    static const UINT stopwatchHelp = RegisterWindowMessageA(kStopWatchHelpMessage);
    if (message == refresh)
        OnRefresh();
    else if (message == calculatorError)
        OnCalculatorError(wParam, lParam);
    else if (message == auxInputSettings)
        OnAuxInputSettings();
    else if (message == quorApp)
        OnQuorApp();
    else if (message == stopwatchHelp)
        m_links.ShowStopwatchHelp(wParam, lParam);
}

void KxMainFrame::LoadCursors() {
    for (int i = 0; i < kCursorCount; ++i) {
        m_cursors[static_cast<size_t>(i)] = QCursor(Qt::ArrowCursor);
        std::vector<BYTE> bytes;
        if (kCursorIds[i] == 0 || !pf::LoadResourceData("CURSOR", kCursorIds[i], bytes)) continue;
        QPixmap picture;
        if (picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size())))
            m_cursors[static_cast<size_t>(i)] = QCursor(picture);
    }
}

const QCursor& KxMainFrame::GetCursor(int index) const {
    return m_cursors[static_cast<size_t>(std::clamp(index, 0, kCursorCount - 1))];
}

QMenu* KxMainFrame::AppMenu() const {
    KxApp* app = AfxGetApp();
    return app ? app->GetAppMenu().GetMenu() : nullptr;
}

void KxMainFrame::RefreshMenuBar() {
    QMenuBar* bar = menuBar();
    bar->clear();
    for (QShortcut* accelerator : m_accelerators)
        delete accelerator;
    m_accelerators.clear();
    QMenu* menu = AppMenu();
    if (!menu) return;
    // Installing the filter again only moves it; it still runs once.
    menu->installEventFilter(this);
    for (QAction* action : menu->actions()) {
        bar->addAction(action);
        if (action->menu()) HookMenu(action->menu());
    }
    AddAccelerators(*menu);
    for (const Accelerator& hidden : kHiddenAccelerators)
        AddAccelerator(QKeySequence(QString::fromLatin1(hidden.keys), QKeySequence::PortableText),
                       hidden.command);
}

void KxMainFrame::AddAccelerators(const QMenu& menu) {
    for (const QAction* action : menu.actions()) {
        if (action->menu()) {
            AddAccelerators(*action->menu());
            continue;
        }
        const UINT id = KxMenu::GetCommandId(action);
        const qsizetype tab = action->text().indexOf('\t');
        if (id == 0 || tab < 0) continue;
        AddAccelerator(QKeySequence(action->text().mid(tab + 1), QKeySequence::PortableText), id);
    }
}

void KxMainFrame::AddAccelerator(const QKeySequence& keys, UINT id) {
    if (keys.isEmpty()) return;
    auto* accelerator = new QShortcut(keys, this);
    connect(accelerator, &QShortcut::activated, this, [this, id] { OnAccelerator(id); });
    m_accelerators.push_back(accelerator);
}

// A key a small window of the bench left unused: this window's shortcut for it runs (its commands, F1,
// the turns of the document windows), as the key would have had it come here; one the shortcuts do
// not know goes to the widget that has this window's focus (a bench view's Delete). Two shortcuts of
// one key are ambiguous, and neither runs, as Qt does it.
bool KxMainFrame::UseUnusedKey(const QKeyEvent& key) {
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    std::vector<QShortcut*> matching;
    for (QShortcut* shortcut : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        if (shortcut->isEnabled() && shortcut->keys().contains(pressed)) matching.push_back(shortcut);
    if (matching.size() == 1) {
        emit matching.front()->activated();
        return true;
    }
    if (!matching.empty()) return false;
    QWidget* focus = focusWidget();
    if (!focus || !isEnabled()) return false;
    QKeyEvent forwarded(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                        key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(focus, &forwarded);
    return forwarded.isAccepted();
}

void KxMainFrame::OnAccelerator(UINT id) {
    KxCmdUI ui(id);
    UpdateCmdUI(ui);
    if (ui.m_handled && !ui.m_enabled) return;
    OnCommand(id);
}

// Each pop-up is connected to this frame once, whenever it joins the menu bar.
void KxMainFrame::HookMenu(QMenu* menu) {
    if (menu->property(kHookedProperty).value<QObject*>() == this) return;
    menu->setProperty(kHookedProperty, QVariant::fromValue<QObject*>(this));
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_lastPromptId = AFX_IDS_IDLEMESSAGE;
        m_statusBar->clearMessage();
    });
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
        m_lastPromptId = action->menu() ? AFX_IDS_IDLEMESSAGE : KxMenu::GetCommandId(action);
        m_statusBar->showMessage(QString::fromStdString(GetMessageString(m_lastPromptId)));
    });
}

void KxMainFrame::HookToolBar(QToolBar* bar) {
    bar->installEventFilter(this);
    connect(bar, &QToolBar::actionTriggered, this, [this](QAction* action) {
        if (const UINT id = KxMenu::GetCommandId(action)) OnCommand(id);
    });
}

bool KxMainFrame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == AppMenu() && (type == QEvent::ActionAdded || type == QEvent::ActionRemoved)) {
        // The menu bar shows the application menu's pop-ups, also those merged in later.
        QTimer::singleShot(0, this, [this] { RefreshMenuBar(); });
        return false;
    }
    if (auto* bar = qobject_cast<QToolBar*>(watched); bar && type == QEvent::ToolTip)
        return ShowToolTip(bar, event);
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu && type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        UINT id = menu->activeAction() ? KxMenu::GetCommandId(menu->activeAction()) : 0;
        if (id != 0 && id == m_instrumentsBarId) id = kInstrumentsBarHelp;
        // Every open menu closes, the innermost first, each leaving the menu bar as a plain click
        // finds it; a menu bar left in its open-menu state would take the next click to close a menu.
        for (int open = 0; open < kMaxOpenMenus; ++open) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) break;
            popup->close();
        }
        QTimer::singleShot(0, this, [this, id] {
            m_lastPromptId = id ? id : AFX_IDS_IDLEMESSAGE;
            OnHelp();
            m_lastPromptId = AFX_IDS_IDLEMESSAGE;
        });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool KxMainFrame::ShowToolTip(QToolBar* bar, QEvent* event) {
    if (!KxGetToolTipsEnabled(bar)) return true;
    auto* help = static_cast<QHelpEvent*>(event);
    QAction* action = bar->actionAt(help->pos());
    const UINT id = KxMenu::GetCommandId(action);
    if (!action || id == 0) return false;
    std::string text = action->toolTip().toStdString();
    OnNeedToolTipText(id, text);
    if (text.empty()) return true;
    QToolTip::showText(help->globalPos(), QString::fromStdString(text), bar);
    return true;
}

void KxMainFrame::OnNeedToolTipText(UINT id, std::string& text) const {
    const bool ownTip = std::any_of(std::begin(kOwnTipRanges), std::end(kOwnTipRanges),
                                    [id](const UINT(&range)[2]) { return InRange(id, range[0], range[1]); });
    if (!ownTip) text = LinePart(pf::LoadText(id), true);
    text = FitBuffer(text, kToolTipBufferSize);
}

std::string KxMainFrame::GetMessageString(UINT id) const {
    return LinePart(pf::LoadText(id), false);
}

void KxMainFrame::DragAcceptFiles(BOOL accept) {
    setAcceptDrops(accept != FALSE);
}

// Documents and views.

// The document window last active stays the active one while another window of the program has
// the keyboard (the floating Equipment List, or none after it closed), as the menus and toolbars
// act on it.
KxChildFrame* KxMainFrame::GetActiveChild() const {
    auto* frame = dynamic_cast<KxChildFrame*>(m_mdiArea->currentSubWindow());
    return frame && !frame->IsDestroyed() ? frame : nullptr;
}

KxFrameView* KxMainFrame::GetActiveView() const {
    KxChildFrame* frame = GetActiveChild();
    return frame ? frame->GetActiveView() : nullptr;
}

KxFrameDocument* KxMainFrame::GetActiveDoc() const {
    KxFrameView* view = GetActiveView();
    return view ? view->GetFrameDocument() : nullptr;
}

std::vector<KxChildFrame*> KxMainFrame::GetChildFrames() const {
    std::vector<KxChildFrame*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = dynamic_cast<KxChildFrame*>(window);
        if (frame && !frame->IsDestroyed()) frames.push_back(frame);
    }
    return frames;
}

std::vector<KxFrameView*> KxMainFrame::GetDocumentViews(const KxFrameDocument* document) const {
    std::vector<KxFrameView*> views;
    if (!document) return views;
    for (KxChildFrame* frame : GetChildFrames()) {
        KxFrameView* view = frame->GetActiveView();
        if (view && view->GetFrameDocument() == document) views.push_back(view);
    }
    return views;
}

void KxMainFrame::UpdateAllViews(const KxFrameDocument* document) {
    for (KxFrameView* view : GetDocumentViews(document))
        view->OnUpdate();
}

// A window read or made before the main window showed was sized against a work area that had not its
// size yet (without the window's bars and docks): it is sized again each time the work area takes
// its size as the main window shows and the window manager maximises it, so that it opens as one
// opened later does. The user's first press ends it, and so does the window being placed, sized,
// maximised or minimised otherwise (a file's own placement).
void KxMainFrame::SettleFrames(bool resize) {
    std::vector<UnsettledFrame> still;
    for (UnsettledFrame& entry : m_unsettledFrames) {
        KxChildFrame* frame = entry.frame;
        if (!resize || !frame || frame->IsDestroyed() || frame->isMaximized() || frame->isMinimized() ||
            frame->geometry() != entry.given)
            continue;
        frame->resize(frame->DefaultSize());
        entry.given = frame->geometry();
        still.push_back(entry);
    }
    m_unsettledFrames = std::move(still);
    // Not from within its own call: the watch goes once the event is through.
    if (m_unsettledFrames.empty() && m_settleWatch) m_settleWatch.release()->deleteLater();
}

KxChildFrame* KxMainFrame::AddChildFrame(KxFrameView* view) {
    auto* frame = new KxChildFrame(this, view);
    // Placed once it is in the area, so that the area does not place it again.
    m_mdiArea->addSubWindow(frame);
    frame->PreCreateWindow();
    if (!isVisible() && !m_sizedChild) {
        if (!m_settleWatch) {
            m_settleWatch = std::make_unique<EventWatch>([this](QObject* watched, QEvent* event) {
                const QEvent::Type type = event->type();
                if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress ||
                    type == QEvent::NonClientAreaMouseButtonPress)
                    SettleFrames(false);
                else if (type == QEvent::Resize && watched == m_mdiArea->viewport() && isVisible())
                    SettleFrames(true);
            });
            qApp->installEventFilter(m_settleWatch.get());
        }
        m_unsettledFrames.push_back({frame, frame->geometry()});
    }
    UpdateFrameTitles(view->GetFrameDocument());
    if (KxWindowHold::IsHeld()) {
        // Added to the area, a subwindow shows with its parent unless hidden itself.
        frame->hide();
        return frame;
    }
    frame->OnCreate();
    frame->show();
    m_mdiArea->setActiveSubWindow(frame);
    return frame;
}

KxChildFrame* KxMainFrame::CreateNewFrame(KxFrameDocument* document) {
    if (!document) return nullptr;
    KxFrameView* view = m_links.CreateView(document);
    return view ? AddChildFrame(view) : nullptr;
}

void KxMainFrame::ShowDocumentFrames(const KxFrameDocument* document) {
    KxChildFrame* first = nullptr;
    for (KxChildFrame* frame : GetChildFrames()) {
        const KxFrameView* view = frame->GetActiveView();
        if (!view || view->GetFrameDocument() != document || !frame->isHidden()) continue;
        switch (view->GetHeldShowState()) {
        case KxShowState::normal:
            frame->show();
            break;
        case KxShowState::minimized:
            frame->showMinimized();
            break;
        case KxShowState::maximized:
            frame->showMaximized();
            break;
        }
        if (!first) first = frame;
    }
    if (first) m_mdiArea->setActiveSubWindow(first);
}

KxFrameView* KxMainFrame::OpenNewView(KxChildFrame*, KxFrameView* view) {
    KxFrameDocument* document = view ? view->GetFrameDocument() : nullptr;
    KxChildFrame* frame = CreateNewFrame(document);
    if (!frame) {
        const std::string text = pf::LoadText(AFX_IDP_COMMAND_FAILURE);
        ShowMessage(text.empty() ? "Command failed." : text, true);
        return nullptr;
    }
    return frame->GetActiveView();
}

void KxMainFrame::OnWindowNew() {
    CreateNewFrame(GetActiveDoc());
}

// A document shown in several windows numbers them, as "title:1", "title:2".
void KxMainFrame::UpdateFrameTitles(const KxFrameDocument* document) {
    if (!document) return;
    const QString title = QString::fromStdString(document->GetTitle());
    std::vector<KxChildFrame*> frames;
    for (KxChildFrame* frame : GetChildFrames())
        if (frame->GetActiveView() && frame->GetActiveView()->GetFrameDocument() == document)
            frames.push_back(frame);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->setWindowTitle(frames.size() == 1 ? title : title + ':' + QString::number(i + 1));
}

void KxMainFrame::CloseDocumentFrames(const KxFrameDocument* document) {
    for (KxChildFrame* frame : GetChildFrames()) {
        KxFrameView* view = frame->GetActiveView();
        if (view && view->GetFrameDocument() == document) frame->DestroyFrame();
    }
}

void KxMainFrame::CloseDocument(KxFrameDocument* document) {
    if (!document) return;
    CloseDocumentFrames(document);
    document->OnCloseDocument();
}

void KxMainFrame::OnChildFrameDestroyed(KxChildFrame* frame) {
    if (m_dynamicCloseUp && frame->GetActiveView() == m_dynamicCloseUp) m_dynamicCloseUp = nullptr;
    if (m_lastActive == frame) m_lastActive = nullptr;
    KxFrameView* view = frame->GetActiveView();
    const KxFrameDocument* document = view ? view->GetFrameDocument() : nullptr;
    QTimer::singleShot(0, this, [this, document] {
        if (!GetDocumentViews(document).empty()) UpdateFrameTitles(document);
    });
}

// A frame whose document is in the middle of a mouse interaction does not become active: the frame
// that was active stays so.
void KxMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    if (m_revertingActivation) return;
    auto* frame = dynamic_cast<KxChildFrame*>(window);
    if (!frame || frame->IsDestroyed()) return;
    if (!frame->OnChildActivate() && m_lastActive && m_lastActive != frame) {
        m_revertingActivation = true;
        m_mdiArea->setActiveSubWindow(m_lastActive);
        m_revertingActivation = false;
        return;
    }
    m_lastActive = frame;
}

void KxMainFrame::SetNextChildSize(int width, int height) {
    m_nextChildWidth = width;
    m_nextChildHeight = height;
}

void KxMainFrame::GetNextChildSize(int& width, int& height) const {
    width = m_nextChildWidth;
    height = m_nextChildHeight;
}

// Modes.

void KxMainFrame::SetRotateMode() {
    m_mode = KX_MODE_ROTATE;
}

void KxMainFrame::SetInteractionMode(int mode) {
    KxFrameDocument* document = GetActiveDoc();
    if (mode == KX_MODE_HIGHLIGHT_NODES) {
        m_mode = mode;
        UpdateToolBar(m_standardBar);
        if (!document) return;
        document->BeginNodeHighlight();
        UpdateAllViews(document);
        return;
    }
    if (document && document->GetOperationFlags() == KX_OP_NODE_HIGHLIGHT) {
        document->EndNodeHighlight();
        UpdateAllViews(document);
    }
    m_mode = mode;
    UpdateToolBar(m_standardBar);
}

void KxMainFrame::RestoreMode() {
    const bool known = m_chosenMode >= KX_MODE_CAMERA && m_chosenMode <= KX_MODE_SET_COLOR;
    SetInteractionMode(known ? m_chosenMode : KX_MODE_SELECT);
}

void KxMainFrame::OnModeCommand(int mode) {
    SetInteractionMode(mode);
    m_chosenMode = mode;
}

void KxMainFrame::ResetToolBarState() {
    m_mode = KX_MODE_SELECT;
    if (!m_standardBar) return;
    for (QAction* action : m_standardBar->actions()) {
        const UINT id = KxMenu::GetCommandId(action);
        if (id == ID_ROTATE || id == ID_SET_ROTATE_MODE || id == ID_DELETE) {
            action->setChecked(false);
            action->setEnabled(false);
        } else if (id == ID_ZOOM_REGION || id == ID_MOVE) {
            action->setChecked(false);
            action->setEnabled(true);
        }
    }
    m_standardBar->repaint();
}

// Commands.

BOOL KxMainFrame::OnCommand(UINT id) {
    if (KxFrameView* view = GetActiveView()) {
        if (view->OnCommand(id)) return TRUE;
        KxFrameDocument* document = view->GetFrameDocument();
        if (document && document->OnCommand(id)) return TRUE;
    }
    if (OnFrameCommand(id)) return TRUE;
    KxApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(id) : FALSE;
}

void KxMainFrame::UpdateCmdUI(KxCmdUI& ui) {
    if (KxFrameView* view = GetActiveView()) {
        if (view->OnUpdateCommand(ui)) return;
        KxFrameDocument* document = view->GetFrameDocument();
        if (document && document->OnUpdateCommand(ui)) return;
    }
    OnUpdateFrameCommand(ui);
}

bool KxMainFrame::OnFrameCommand(UINT id) {
    if (const int mode = ModeOfCommand(id); mode >= 0) {
        OnModeCommand(mode);
        return true;
    }
    for (const InstrumentCommand& entry : kInstrumentCommands)
        if (entry.command == id) {
            BroadcastInstrumentMessage(entry.message);
            return true;
        }
    if (InRange(id, ID_FIRST_TOOLS_BAR, ID_LAST_TOOLS_BAR)) {
        ToggleBar(m_tools->FindById(id));
        return true;
    }
    if (InRange(id, ID_FIRST_WINDOW, ID_LAST_WINDOW)) {
        ActivateWindowByCommand(id);
        return true;
    }
    switch (id) {
    case ID_SET_ROTATE_MODE:
        SetRotateMode();
        return true;
    case ID_COLOR_BUTTON:
    case ID_DEFAULT_COLOR_BUTTON:
        return true;
    case ID_VIEW_STANDARD_BAR:
        ToggleBar(m_standardBar);
        return true;
    case ID_VIEW_COLOR_BAR:
        ToggleBar(m_colorBar);
        return true;
    case ID_VIEW_EQUIPMENT_BAR:
        ToggleBar(m_links.GetEquipmentBar());
        return true;
    case ID_WINDOWS_LIST:
        ShowWindowsList();
        return true;
    case ID_OPTIONS:
        OnOptions();
        return true;
    case ID_HELP_CONTENTS:
    case ID_HELP:
        WinHelp(0, HELP_FINDER);
        return true;
    case ID_IMPORT:
        OnImport();
        return true;
    case ID_DYNAMIC_CLOSE_UP:
        OnDynamicCloseUp();
        return true;
    case ID_WINDOW_NEW:
        OnWindowNew();
        return true;
    case ID_CASCADE:
        KxCascadeWindows(*m_mdiArea);
        KxMoveSmallWindowsOffTitleBars();
        return true;
    case ID_TILE:
    case ID_ARRANGE_ICONS:
        m_mdiArea->tileSubWindows();
        KxMoveSmallWindowsOffTitleBars();
        return true;
    default:
        return false;
    }
}

bool KxMainFrame::OnUpdateFrameCommand(KxCmdUI& ui) {
    const UINT id = ui.m_nID;
    KxFrameDocument* document = GetActiveDoc();
    if (const int mode = ModeOfCommand(id); mode >= 0) {
        OnUpdateModeCommand(ui, mode);
        return true;
    }
    if (m_tools->UpdateToolsCommand(ui)) return true;
    if (InRange(id, ID_FIRST_TOOLS_BAR, ID_LAST_TOOLS_BAR)) {
        const QToolBar* bar = m_tools->FindById(id);
        ui.SetCheck(bar && bar->isVisible() ? 1 : 0);
        return true;
    }
    if (InRange(id, ID_FIRST_WINDOW, ID_LAST_WINDOW)) {
        ui.Enable();
        return true;
    }
    if (InRange(id, ID_PLACE_FIRST, ID_PLACE_LAST) || id == ID_EQUIPMENT_TREE) {
        ui.Enable(FALSE);
        return true;
    }
    switch (id) {
    case ID_VIEW_STANDARD_BAR:
        ui.SetCheck(m_standardBar && m_standardBar->isVisible());
        return true;
    case ID_VIEW_STATUS_BAR:
        ui.SetCheck(m_statusBar && m_statusBar->isVisible());
        return true;
    case ID_SET_ROTATE_MODE:
        // The toolbar's Rotate turns the selected component, as Edit > Rotate does.
        ui.SetCheck(m_mode == KX_MODE_ROTATE ? 1 : 0);
        ui.Enable(document && CanRotateSelection(*document));
        return true;
    case ID_VIEW_COLOR_BAR:
        if (!m_tools->HasComponentTypes()) {
            if (m_colorBar) m_colorBar->hide();
            ui.Enable(FALSE);
            return true;
        }
        ui.SetCheck(m_colorBar && m_colorBar->isVisible());
        return true;
    case ID_VIEW_EQUIPMENT_BAR: {
        QWidget* bar = m_links.GetEquipmentBar();
        if (bar) ui.SetCheck(bar->isVisible());
        return bar != nullptr;
    }
    case ID_CASCADE:
        RebuildWindowMenu();
        return false;
    case ID_GRAPHIC_DETAILS:
        if (!document) ui.Enable(FALSE);
        return !document;
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
        OnUpdateFileCommand(ui, true);
        return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_FILE_PRINT_SETUP:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_CLOSE:
        OnUpdateFileCommand(ui, false);
        return true;
    case ID_DELETE_ALL_WIRES:
        ui.Enable();
        return true;
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
        // The views enable them for their bench; without one there is nothing to take back.
        if (!document) ui.Enable(FALSE);
        return !document;
    case ID_DYNAMIC_CLOSE_UP:
        OnUpdateDynamicCloseUp(ui);
        return true;
    default:
        return false;
    }
}

void KxMainFrame::OnUpdateModeCommand(KxCmdUI& ui, int mode) {
    KxFrameDocument* document = GetActiveDoc();
    ui.SetCheck(m_mode == mode ? 1 : 0);
    if (!document) {
        ui.Enable(FALSE);
        return;
    }
    ui.Enable(mode != KX_MODE_ROTATE || ui.m_nID != ID_ROTATE || CanRotateSelection(*document));
}

bool KxMainFrame::CanRotateSelection(KxFrameDocument& document) {
    KxCOMObject selected = document.GetSelectedComponent();
    const bool busy = (document.GetOperationFlags() & KX_OP_BUSY_MASK) != 0;
    // A component without the graphic interface leaves the answer as it is: rotatable.
    bool canRotate = true;
    if (selected.GetUnknown()) selected.CanRotate(canRotate);
    return selected.GetUnknown() && !busy && canRotate;
}

void KxMainFrame::OnUpdateFileCommand(KxCmdUI& ui, bool newOrOpen) {
    KxFrameDocument* document = GetActiveDoc();
    if (!document) {
        ui.Enable(newOrOpen);
        return;
    }
    ui.Enable((document->GetOperationFlags() & KX_OP_BUSY_MASK) == 0);
}

void KxMainFrame::UpdateMenu(QMenu* menu) {
    if (!menu) return;
    // Its pop-ups are brought up to date in their turn, before they can show.
    for (QAction* action : menu->actions())
        if (action->menu()) HookMenu(action->menu());
    // An update may rebuild the menu (the Window list): items it removes are skipped.
    QList<QPointer<QAction>> actions;
    for (QAction* action : menu->actions())
        actions << action;
    for (const QPointer<QAction>& action : actions) {
        if (!action) continue;
        const UINT id = KxMenu::GetCommandId(action);
        if (id == 0) continue;
        KxCmdUI ui(id);
        UpdateCmdUI(ui);
        if (!ui.m_handled) continue;
        action->setEnabled(ui.m_enabled);
        action->setCheckable(ui.m_checked != 0 || action->isCheckable());
        action->setChecked(ui.m_checked != 0);
    }
}

void KxMainFrame::UpdateToolBar(QToolBar* bar) {
    if (!bar) return;
    for (QAction* action : bar->actions()) {
        const UINT id = KxMenu::GetCommandId(action);
        if (id == 0) continue;
        KxCmdUI ui(id);
        UpdateCmdUI(ui);
        if (!ui.m_handled) continue;
        action->setEnabled(ui.m_enabled);
        if (action->isCheckable()) action->setChecked(ui.m_checked != 0);
    }
}

void KxMainFrame::OnUpdateToolBarsCmdUI() {
    UpdateToolBar(m_standardBar);
    UpdateToolBar(m_colorBar);
    for (int i = 0; i < m_tools->GetToolBarCount(); ++i)
        UpdateToolBar(m_tools->GetToolBar(i));
    // The tools managers' bars.
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (InRange(KxGetBarId(bar), kFirstManagerBar, kLastManagerBar)) UpdateToolBar(bar);
}

void KxMainFrame::ToggleBar(QWidget* bar) {
    if (!bar) return;
    bar->setVisible(!bar->isVisible());
}

// The Window menu.

QMenu* KxMainFrame::FindWindowMenu() const {
    QMenu* menu = AppMenu();
    if (!menu) return nullptr;
    const QString title = LoadQText(IDS_WINDOW_MENU);
    const QList<QAction*> actions = menu->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if ((*it)->menu() && (*it)->text() == title) return (*it)->menu();
    return nullptr;
}

std::vector<KxChildFrame*> KxMainFrame::VisibleChildren() const {
    std::vector<KxChildFrame*> children;
    KxChildFrame* active = GetActiveChild();
    if (active && active->isVisible()) children.push_back(active);
    const QList<QMdiSubWindow*> stack = m_mdiArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* frame = dynamic_cast<KxChildFrame*>(*it);
        if (frame && frame != active && !frame->IsDestroyed() && frame->isVisible())
            children.push_back(frame);
    }
    return children;
}

void KxMainFrame::RebuildWindowMenu() {
    QMenu* menu = FindWindowMenu();
    if (!menu) return;
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = kFixedWindowItems; i < actions.size(); ++i) {
        menu->removeAction(actions[i]);
        if (actions[i]->parent() == menu) delete actions[i];
    }
    const std::vector<KxChildFrame*> children = VisibleChildren();
    const size_t listed = std::min(children.size(), static_cast<size_t>(kMaxListedWindows));
    for (size_t i = 0; i < listed; ++i) {
        const QString name = KxMenu::NameText(children[i]->windowTitle());
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(name);
        QAction* action = menu->addAction(text);
        KxMenu::SetCommandId(action, ID_FIRST_WINDOW + static_cast<UINT>(i));
        action->setCheckable(i == 0);
        action->setChecked(i == 0);
    }
    QAction* list = menu->addAction(LoadQText(IDS_WINDOWS_LIST));
    KxMenu::SetCommandId(list, ID_WINDOWS_LIST);
}

void KxMainFrame::ActivateWindowByCommand(UINT id) {
    const std::vector<KxChildFrame*> children = VisibleChildren();
    const size_t index = id - ID_FIRST_WINDOW;
    if (id < ID_FIRST_WINDOW || index >= children.size()) return;
    KxChildFrame* active = GetActiveChild();
    KxChildFrame* chosen = children[index];
    if (!active || !active->isMaximized()) chosen->showNormal();
    m_mdiArea->setActiveSubWindow(chosen);
}

void KxMainFrame::ShowWindowsList() {
    const int result = m_tools->RunWindowsList(*this);
    if (result != 2) ActivateWindowByCommand(static_cast<UINT>(result));
}

// Status bar.

void KxMainFrame::UpdateStatusPanes() {
    ShowMainsInStatusBar();
}

void KxMainFrame::ShowStatusText(const std::string& text) {
    if (!m_statusBar) return;
    if (text.empty())
        m_statusBar->clearMessage();
    else
        m_statusBar->showMessage(QString::fromStdString(text));
}

void KxMainFrame::ShowMainsInStatusBar() {
    if (!m_statusPane) return;
    const int mains = m_links.GetMainsIndex();
    const UINT id = mains == 1 || mains == 2 ? kMainsStrings[mains] : kMainsStrings[0];
    m_statusPane->setText(QString::fromStdString(" " + pf::LoadText(id)));
    // A fixed minimum would let a long prompt beside it squeeze the text: the pane keeps room for
    // all of it.
    m_statusPane->setMinimumWidth(std::max(kStatusPaneWidth, m_statusPane->minimumSizeHint().width()));
}

// Language, units, tooltips.

void KxMainFrame::ApplyUnitsToActiveDoc() {
    KxFrameDocument* document = GetActiveDoc();
    if (!document) return;
    document->SetUnits(m_links.GetUnits());
    UpdateAllViews(document);
}

void KxMainFrame::ApplyLanguage() {
    const char letter = LanguageLetter();
    if (KxFrameDocument* document = GetActiveDoc()) {
        document->SetLanguage(letter);
        UpdateAllViews(document);
    }
    m_tools->UpdateAnalogOutputLanguage(letter);
    for (auto& window : m_closeUps)
        window->TranslateDialog();
    LoadCursors();
}

BOOL KxMainFrame::EnableAllToolTips(BOOL enable) {
    BOOL result = m_tools->SetToolTipsEnabled(m_standardBar, enable);
    result = m_tools->SetToolTipsEnabled(m_colorBar, enable) && result;
    result = m_tools->EnableAllToolTips(enable) && result;
    KxFrameView* active = GetActiveView();
    if (active)
        for (KxFrameView* view : GetDocumentViews(active->GetFrameDocument()))
            result = view->EnableToolTips(enable) && result;
    return result;
}

// Options, import, drops, help.

void KxMainFrame::OnOptions() {
    m_tools->RunOptionsSheet(*this, false);
}

void KxMainFrame::ShowGraphicDetails() {
    m_tools->RunOptionsSheet(*this, true);
}

void KxMainFrame::OnImport() {
    KxFileDialog dialog(this, LoadQText(IDS_IMPORT_TITLE));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    KxSetFileTypes(dialog, pf::LoadText(IDS_IMPORT_FILTER));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ImportFile(dialog.selectedFiles().front().toStdString());
}

void KxMainFrame::ImportFile(const std::string& path) {
    QString extension = QString::fromStdString(path.size() < 4 ? path : path.substr(path.size() - 4));
    extension = extension.toLower();
    if (KxFrameDocument* document = GetActiveDoc()) {
        if (!document->SaveModified()) return;
    } else {
        m_links.FileNew();
    }
    if (extension == QLatin1String(".dai"))
        m_tools->ImportEmsDataFile(path);
    else
        m_tools->ImportComDataFile(path);
}

// A dropped file is read, never taken: the drop is a copy whatever the source proposes, since a
// source told of a move deletes its file. A source that offers no copy is refused.
namespace {
bool AcceptAsCopy(QDropEvent* event) {
    if (!event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}
} // namespace

void KxMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    AcceptAsCopy(event);
}

void KxMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    AcceptAsCopy(event);
}

void KxMainFrame::dropEvent(QDropEvent* event) {
    if (!AcceptAsCopy(event)) return;
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    OnDropFiles(files);
}

void KxMainFrame::OnDropFiles(const std::vector<std::string>& files) {
    if (files.size() != 1) {
        ShowMessage(pf::LoadText(IDS_ONE_FILE_ONLY), true);
        return;
    }
    const std::string& path = files.front();
    const size_t dot = path.rfind('.');
    // A name without a dot has no extension, and so not the one that opens.
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (extension != "qrf") {
        ShowMessage(pf::LoadText(IDS_INVALID_FILE_FORMAT), true);
        return;
    }
    activateWindow();
    if (KxApp* app = AfxGetApp()) app->OpenDocumentFile(path.c_str());
}

void KxMainFrame::WinHelp(DWORD_PTR data, UINT command) {
    KxApp* app = AfxGetApp();
    if (!app) return;
    app->WinHelp(data == KX_HID_MAINFRAME ? 0 : data, command);
}

void KxMainFrame::OnHelp() {
    if (KxChildFrame* frame = GetActiveChild()) {
        frame->OnCommandHelp(0, 0);
        return;
    }
    WinHelp(IsPromptingCommand() ? KX_HID_BASE_COMMAND + m_lastPromptId : KX_HID_MAINFRAME, HELP_CONTEXT);
}

bool KxMainFrame::IsPromptingCommand() const {
    return m_lastPromptId != 0 && m_lastPromptId != AFX_IDS_IDLEMESSAGE;
}

void KxMainFrame::OnHelpKey() {
    KxFrameView* view = GetActiveView();
    QWidget* viewWidget = view ? view->GetViewWidget() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (viewWidget && focus && (focus == viewWidget || viewWidget->isAncestorOf(focus))) {
        view->OnCommandHelp(0, 0);
        return;
    }
    OnHelp();
}

void KxMainFrame::ShowMessage(const std::string& text, bool warning) const {
    KxMessageBox(const_cast<KxMainFrame*>(this), QCoreApplication::applicationName(),
                 QString::fromStdString(text), warning ? QMessageBox::Warning : QMessageBox::Information);
}

// Shown after the notification that brought it, not inside it.
void KxMainFrame::ShowDisplayChangeWarning() {
    QTimer::singleShot(0, this, [this] { ShowMessage(pf::LoadText(IDS_DISPLAY_CHANGED), true); });
}

// Registered messages.

LRESULT KxMainFrame::OnRefresh() {
    if (GetActiveChild())
        if (KxFrameDocument* document = GetActiveDoc()) UpdateAllViews(document);
    RedrawCloseUpWindows();
    return 0;
}

LRESULT KxMainFrame::OnCalculatorError(WPARAM wParam, LPARAM lParam) {
    if (wParam != kxSolverError) return 0;
    std::string text;
    if (lParam == kxNotEnoughMemory)
        text = pf::LoadText(IDS_NOT_ENOUGH_MEMORY);
    else if (lParam == kxTooManyVariables)
        text = pf::LoadText(IDS_TOO_MANY_VARIABLES);
    else
        text = "Error Code " + std::to_string(lParam);
    ShowMessage(text, false);
    return 0;
}

LRESULT KxMainFrame::OnAuxInputSettings() {
    m_tools->ExecuteEmsToolCommand(ID_AUX_INPUT_SETTINGS);
    return 0;
}

// A second start of the program asks the running one to come forward.
LRESULT KxMainFrame::OnQuorApp() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    KxRaiseSmallWindows();
    return RegisterWindowMessageA("KX_QUOR_APP");
}

void KxMainFrame::BroadcastInstrumentMessage(const char* name) {
    pf::BroadcastMessage(RegisterWindowMessageA(name), 0, 0);
}

// Closing.

bool KxMainFrame::SaveAllModified() {
    std::set<KxFrameDocument*> asked;
    for (KxChildFrame* frame : GetChildFrames()) {
        KxFrameView* view = frame->GetActiveView();
        KxFrameDocument* document = view ? view->GetFrameDocument() : nullptr;
        if (!document || !asked.insert(document).second) continue;
        if (!document->SaveModified()) return false;
    }
    return true;
}

void KxMainFrame::CloseAllDocuments() {
    for (KxChildFrame* frame : GetChildFrames()) {
        if (frame->IsDestroyed() || !frame->GetActiveView()) continue;
        CloseDocument(frame->GetActiveView()->GetFrameDocument());
    }
}

// A small window asks where the pieces show, so that it covers none when it cannot stand beside the
// work: those of every bench view on the screen. One tells that the user changed the bench in it:
// whatever opened the window, the bench it shows is the active one. One hands on a key it left unused.
bool KxMainFrame::event(QEvent* event) {
    if (event->type() == KxUnusedKeyEvent::kType) {
        auto& unused = static_cast<KxUnusedKeyEvent&>(*event);
        unused.setAccepted(UseUnusedKey(unused.Key()));
        return true;
    }
    if (event->type() == KxBenchChangedEvent::kType) {
        if (KxFrameDocument* document = GetActiveDoc()) document->SetModifiedFlag(TRUE);
        return true;
    }
    if (event->type() == QEvent::WindowStateChange) return WindowStateChanged(event);
    if (event->type() != KxPieceRectsEvent::kType) return QMainWindow::event(event);
    auto& rects = static_cast<KxPieceRectsEvent*>(event)->Rects();
    for (KxChildFrame* frame : GetChildFrames()) {
        KxFrameView* view = frame->GetActiveView();
        if (!view || view->GetWindowKind() != KX_KIND_WORKBENCH || !frame->isVisible() ||
            frame->isMinimized())
            continue;
        const std::vector<QRect> shown = view->GetPieceRects();
        rects.insert(rects.end(), shown.begin(), shown.end());
    }
    return true;
}

// A maximised bench window adds its name to the main window's title, and takes it away when it hides,
// as it does while the main window is minimised: the taskbar and the window list then showed the
// program's name only. The name stays while minimised; the title without it is back before the bench
// window shows again, which adds the name once more.
bool KxMainFrame::WindowStateChanged(QEvent* event) {
    const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (wasMinimized && !isMinimized() && !m_titleWithoutBench.isNull()) {
        setWindowTitle(m_titleWithoutBench);
        m_titleWithoutBench = QString();
    }
    const QString shown = windowTitle();
    const bool handled = QMainWindow::event(event);
    if (!wasMinimized && isMinimized() && windowTitle() != shown) {
        m_titleWithoutBench = windowTitle();
        setWindowTitle(shown);
    }
    return handled;
}

// The configuration is written and the instrument programs told to exit only once the close goes
// through: the user may still cancel at the save question. The main window's going ends the program,
// whatever other windows (the equipment bar, tool windows) are still shown.
void KxMainFrame::closeEvent(QCloseEvent* event) {
    SaveToolBarState(KX_TOOLBAR_SECTION);
    const std::string dropped = pf::RegTakeDroppedChange();
    if (!dropped.empty()) statusBar()->showMessage(QString::fromStdString(dropped));
    if (!SaveAllModified()) {
        event->ignore();
        return;
    }
    m_links.SaveUserConfig();
    CloseAllDocuments();
    CloseComponentWindows(KxCOMObject());
    m_idleUpdate->Stop();
    event->accept();
    BroadcastInstrumentMessage(kInstrumentExit);
    if (KxGetMainWnd() == this) QCoreApplication::exit(0);
}
