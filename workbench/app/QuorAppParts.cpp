/*
 * Supplies the minimal parts a QuorAppParts object gives the application when no derived class
 * overrides them. Its constructor fills the catalogue and documents members at once, while the
 * frame, tools managers and splash are made anew by each factory call and belong to the caller.
 * Only the frame has a window: LoadFrame builds it from the application's menu, registers a
 * receiver and publishes both as the main window, and the destructor takes them back. LoadFrame
 * must have succeeded before the frame's pane or drop setting is used, since those calls go
 * straight through the pointers it sets.
 */
#include "workbench/app/QuorAppParts.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxMenu.h"
#include "platform/exceptions.h"
#include "workbench/app/QuorApp.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <array>

namespace {
constexpr char kVersion[] = "2.2";
constexpr char kFrameReceiverName[] = "KxMainFrame";

// Until the real main frame is built: an MDI window with the program's menu, an empty client area
// and a status bar whose second pane shows the mains network.
class KxPlainMainFrame final : public QuorMainFrameSeam {
public:
    explicit KxPlainMainFrame(QuorApp& app) : m_app(app) {}

    // The body runs before the members go, so m_window still holds the window to compare with. The
    // global main window is cleared only while it is this one, so a frame published since keeps
    // its place. A receiver of 0 means LoadFrame never got as far as registering one.
    ~KxPlainMainFrame() override {
        if (m_receiver) pf::UnregisterReceiver(m_receiver);
        if (KxGetMainWnd() == m_window.get()) KxSetMainWnd(nullptr, 0);
    }

    BOOL LoadFrame(UINT resourceId) override {
        // The menu comes first because it is the step that can refuse: on FALSE no window,
        // receiver or main window has been set.
        if (!m_app.LoadAppMenu(resourceId)) return FALSE;
        m_window = std::make_unique<QMainWindow>();
        m_window->setWindowTitle(QString::fromStdString(KxLoadText(IDS_APP_NAME)));
        m_window->setCentralWidget(new QMdiArea);
        QMenu* menu = m_app.GetAppMenu().GetMenu();
        // The menu bar shows the same QAction objects as the application's menu and does not own
        // them, so a change to an action appears in both.
        m_window->menuBar()->addActions(menu->actions());
        ConnectCommands(menu);
        // The status bar becomes the label's parent and deletes it, so this plain pointer is good
        // as long as m_window is. The pane stays blank until the first UpdateStatusPanes.
        m_mainsPane = new QLabel;
        m_window->statusBar()->addPermanentWidget(m_mainsPane);
        // Calculator refreshes arrive here; this frame has no views to repaint.
        m_receiver = pf::RegisterReceiver({kFrameReceiverName, 0, [](UINT, WPARAM, LPARAM) {}});
        // Published last, when the window is complete and the receiver id exists to go with it.
        KxSetMainWnd(m_window.get(), m_receiver);
        return TRUE;
    }

    QWidget* GetWindow() override { return m_window.get(); }
    pf::ReceiverId GetReceiver() override { return m_receiver; }
    QMenu* GetMenu() override { return m_app.GetAppMenu().GetMenu(); }
    QWidget* GetStandardToolBar() override { return nullptr; }
    KxDocument* GetActiveDocument() override { return nullptr; }
    void LayoutColorBar() override {}
    void MigrateToolBarIds() override {}
    void LoadToolBarState(const char*) override {}
    void SaveToolBarState(const char*) override {}
    void EnableAllToolTips(BOOL) override {}
    void ChangeLanguage(char) override { UpdateStatusPanes(); }
    void DragAcceptFiles(BOOL accept) override { m_window->setAcceptDrops(accept); }

    void UpdateStatusPanes() override {
        static constexpr std::array<UINT, 3> kTexts = {IDS_AC_NETWORK_120, IDS_AC_NETWORK_220,
                                                       IDS_AC_NETWORK_240};
        const int index = m_app.GetACNetwork();
        // Index 1 picks the 220 text and 2 the 240 text; 0 and anything else, such as -1 or 7,
        // pick the 120 text. The test comes before the cast, which would turn -1 into a huge
        // subscript.
        const UINT id = index == 1 || index == 2 ? kTexts[static_cast<size_t>(index)] : kTexts[0];
        m_mainsPane->setText(QString::fromStdString(" " + KxLoadText(id)));
    }

private:
    // Walks the menu depth first and ties each action with a command id to OnCommand. The window
    // is the connection's context, so Qt drops the connections with it, although the actions
    // belong to the application's menu. A second call on the same menu would run each command
    // twice.
    void ConnectCommands(QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu()) ConnectCommands(action->menu());
            const UINT id = KxMenu::GetCommandId(action);
            if (id)
                QObject::connect(action, &QAction::triggered, m_window.get(), [this, id] { OnCommand(id); });
        }
    }

    // Exit and the status bar concern this window alone and end here; other ids go on to the
    // application.
    void OnCommand(UINT id) {
        if (id == ID_APP_EXIT) {
            m_window->close();
            return;
        }
        if (id == ID_VIEW_STATUS_BAR) {
            m_window->statusBar()->setVisible(!m_window->statusBar()->isVisible());
            return;
        }
        m_app.OnCmdMsg(id);
    }

    QuorApp& m_app;
    std::unique_ptr<QMainWindow> m_window;
    QLabel* m_mainsPane = nullptr;
    pf::ReceiverId m_receiver = 0;
};

// Without the program's tools managers: no tools, no menus, no toolbars.
class KxNoTools final : public QuorToolsSeam {
public:
    void SetTempFileExtension(const std::string&) override {}
    void BuildToolList() override {}
    int SetOption(int index, int value) override {
        // Indexes 0 to 7 pass; -1 and 8 throw before the table is touched.
        if (index < 0 || index >= static_cast<int>(m_options.size())) throw pf::InvalidArgException();
        m_options[static_cast<size_t>(index)] = value;
        return index;
    }
    void BuildMenu(QMenu*) override {}
    void BuildToolBars(QWidget*) override {}
    void AddToolBarsToViewMenu(QMenu*) override {}
    void TranslateTools() override {}
    void UpdateToolsLanguage() override {}
    BOOL OnCmdMsg(UINT) override { return FALSE; }

private:
    std::array<int, 8> m_options{};
};

// Without the program's splash: nothing is shown.
class KxNoSplash final : public QuorSplashSeam {
public:
    void BringSplashToFront() override {}
    void CloseSplash() override {}
};

// Until the catalogue is built: no equipment.
class KxNoCatalogue final : public QuorCatalogueSeam {
public:
    void Load(QuorApp&, std::vector<KxGuiComponent*>&) override {}
    void BuildMenus(QuorApp&) override {}
    void RebuildMenus(QuorApp&, UINT, int) override {}
    BOOL CreateEquipmentBar(QuorApp&) override { return FALSE; }
    void DestroyEquipmentBar() override {}
    void OnPlaceComponent(QuorApp&, UINT) override {}
    void OnInstrumentCommand(QuorApp&, UINT) override {}
};

// Until the workbench documents are built: the template's strings, and no document opens.
class KxNoDocuments final : public QuorDocumentSeam {
public:
    std::unique_ptr<KxDocTemplate> CreateTemplate(UINT resourceId) override {
        return std::make_unique<KxDocTemplate>(resourceId, true);
    }
    KxDocument* NewDocument() override { return nullptr; }
    std::unique_ptr<QuorReadDocument> ReadDocument(const char*) override { return nullptr; }
    void LoadUserConfig() override {}
    void SetACNetwork(QuorDoc*, int) override {}
};

} // namespace

QuorAppParts::QuorAppParts()
    : catalogue(std::make_unique<KxNoCatalogue>()), documents(std::make_unique<KxNoDocuments>()) {}

QuorAppParts::~QuorAppParts() = default;

// The frame keeps a reference to app, so app must outlive it.
std::unique_ptr<QuorMainFrameSeam> QuorAppParts::CreateMainFrame(QuorApp& app) {
    return std::make_unique<KxPlainMainFrame>(app);
}

// The kind and the ids make no difference here, but each call gives a manager with an option table
// of its own.
std::unique_ptr<QuorToolsSeam> QuorAppParts::CreateToolsManager(QuorToolsKind, const std::vector<UINT>&) {
    return std::make_unique<KxNoTools>();
}

std::unique_ptr<QuorSplashSeam> QuorAppParts::StartSplash() {
    return std::make_unique<KxNoSplash>();
}

void QuorAppParts::ShowAbout(QuorApp&) {}

// Appends in place, so "Name" becomes "Name 2.2"; a second call would add the version again.
void QuorAppendVersion(std::string& text) {
    text += " ";
    text += kVersion;
}
