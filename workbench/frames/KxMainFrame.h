// The main window of the workbench: an MDI frame with the standard toolbar, the "Default Colors"
// toolbar, the tools toolbars and a status bar of two panes. It keeps the interaction mode that
// every 3-D window applies to the mouse, answers the commands that are not a view's or document's
// own (modes, bars, options, help, import, the window list, the broadcasts to the instrument
// programs), handles the registered messages "KX_REFRESH", "KX_KXSCALC_ERROR",
// "KX_AUXINPUTSETTINGS" and "KX_QUOR_APP", and keeps the close-up windows of single components.
//
// Commands carry the ids of the menu and toolbar resources. A command goes to the active view, its
// document, the frame and the application in turn; the state of its items is asked the same way
// before a menu opens and while the program idles.
#pragma once

#include "framework/app/KxWindow.h"
#include "framework/com/KxCOMObject.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/types.h"
#include "workbench/frames/KxFrameDocument.h"
#include "workbench/frames/KxFrameTools.h"
#include "workbench/views/KxCloseUpRequest.h"
#include "workbench/views/KxCloseUpWindow.h"
#include "workbench/views/KxCmdUI.h"
#include "workbench/views/KxFrameView.h"

#include <QCursor>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KxChildFrame;
struct KxGuiComponent;
class QLabel;
class QKeyEvent;
class QKeySequence;
class QShortcut;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTimer;
class QMenu;
class QToolBar;

// Interaction modes of the 3-D windows.
enum KxMode {
    KX_MODE_SELECT = 0,
    KX_MODE_CAMERA = 1,
    KX_MODE_PAN = 2,
    KX_MODE_ZOOM = 3,
    KX_MODE_ROTATE = 4,
    KX_MODE_ZOOM_REGION = 5,
    KX_MODE_MOVE = 6,
    KX_MODE_HIGHLIGHT_NODES = 7,
    KX_MODE_SET_COLOR = 8
};

// The registry section of the bar layout, one spelling for reading and writing.
inline constexpr char KX_TOOLBAR_SECTION[] = "Toolbars\\QB";

class KxIdleUpdate;
class KxMainFrame : public QMainWindow {
public:
    // What the frame asks of the application and of the classes that build on it, handed to the
    // frame when it is made. Each method's default does the least the frame can: mains index 0, units
    // 0, no File New, no views, no close-up windows, no equipment bar.
    class Links {
    public:
        virtual ~Links() = default;
        // 0 "120V - 60Hz", 1 "220V - 50Hz", 2 "240V - 50Hz".
        virtual int GetMainsIndex() { return 0; }
        // The units setting handed to the components.
        virtual int GetUnits() { return 0; }
        // The application's File New.
        virtual void FileNew() {}
        // Writes the per-user configuration file "usercnf.dat".
        virtual void SaveUserConfig() {}
        // The equipment bar, null when the catalogue is empty.
        virtual QWidget* GetEquipmentBar() { return nullptr; }
        // A new view on the document, null when none can be made; the child frame that shows it owns
        // it.
        virtual KxFrameView* CreateView(KxFrameDocument*) { return nullptr; }
        // A new close-up window object (its window not yet created), with its framed flag; null when
        // none can be made.
        virtual std::unique_ptr<KxCloseUpWindow> CreateCloseUpWindow(int) { return nullptr; }
        // The ProgID of the catalogue entry with that placing command, empty when none.
        virtual std::string GetCatalogueProgId(UINT) { return std::string(); }
        // The stopwatch asked for its help page, at the anchor of that context id (0 for none), its
        // window where the packed spot says (KxPackWindowSpot; 0 when not told).
        virtual void ShowStopwatchHelp(DWORD_PTR, LPARAM) {}
    };

    // The name under which the frame's receiver of registered messages is found from other processes.
    static constexpr char kReceiverName[] = "KxMainFrame";

    // The number of cursors the views choose from by position.
    static constexpr int kCursorCount = 20;
    // Tooltip texts are copied into a buffer of this many characters, terminator included.
    static constexpr size_t kToolTipBufferSize = 80;

    // links: what the frame asks of the program, which outlives the frame; tools: the tools layer,
    // null takes the working default.
    explicit KxMainFrame(Links& links, std::unique_ptr<KxFrameTools> tools = nullptr);
    ~KxMainFrame() override;
    KxMainFrame(const KxMainFrame&) = delete;
    KxMainFrame& operator=(const KxMainFrame&) = delete;

    // The window's creation from its resources: the application menu (loaded from the menu resource
    // of that id unless the application holds one), the title, the bars and the status bar. The
    // frame registers its receiver of registered messages and becomes the main window. FALSE when a
    // bar cannot be created.
    BOOL LoadFrame(UINT resourceId);
    Links& GetLinks() const { return m_links; }
    // Shows the application menu's pop-ups again, after the menu was loaded anew, and takes the
    // keyboard accelerators from its items' texts (the part after a tab, "&Undo\tCtrl+Z").
    void RefreshMenuBar();
    // A command reached by its accelerator: run when its item is enabled, as from the menu.
    void OnAccelerator(UINT id);
    // Dropped files are accepted from now on.
    void DragAcceptFiles(BOOL accept = TRUE);
    pf::ReceiverId GetReceiver() const { return m_receiver; }
    QMdiArea* GetMdiArea() const { return m_mdiArea; }

    // Modes.
    int GetMode() const { return m_mode; }
    int GetChosenMode() const { return m_chosenMode; }
    void SetChosenMode(int mode) { m_chosenMode = mode; }
    // Mode := 4, nothing else.
    virtual void SetRotateMode();
    // The setter of a mode: what choosing it from a menu does, without remembering it as chosen.
    void SetInteractionMode(int mode);
    // Mode := 0 only (a new document).
    void ResetMode() { m_mode = KX_MODE_SELECT; }
    // The setter of the chosen mode (Select for any value outside 1..8).
    void RestoreMode();
    void ResetToolBarState();
    // The cursor the views show, by position in the frame's table.
    const QCursor& GetCursor(int index) const;

    // Documents and views.
    KxChildFrame* GetActiveChild() const;
    KxFrameView* GetActiveView() const;
    // The document of the active view of the active child, or null.
    KxFrameDocument* GetActiveDoc() const;
    // A new child frame with a new view on the document, placed and shown; null without a view. Made
    // while windows are held (KxWindowHold), it stays out of sight and inactive until
    // ShowDocumentFrames.
    KxChildFrame* CreateNewFrame(KxFrameDocument* document);
    // The document's frames not shown yet show, each in the state its view gave it, and the first
    // becomes the active one.
    void ShowDocumentFrames(const KxFrameDocument* document);
    // A new frame and view on the view's document; returns the new view. Without a view or document
    // the command-failure message is shown and null returned.
    KxFrameView* OpenNewView(KxChildFrame* other, KxFrameView* view);
    // Another window on the active document.
    void OnWindowNew();
    std::vector<KxFrameView*> GetDocumentViews(const KxFrameDocument* document) const;
    std::vector<KxChildFrame*> GetChildFrames() const;
    // The visible child frames, the active one first, then front to back: the Window menu's order.
    std::vector<KxChildFrame*> VisibleChildren() const;
    // Every view of the document shows it again.
    void UpdateAllViews(const KxFrameDocument* document);
    // Closes every window that shows the document (the document closing).
    void CloseDocumentFrames(const KxFrameDocument* document);
    // Closes the document's windows, then the document.
    void CloseDocument(KxFrameDocument* document);
    // A child frame goes: the frame lets go of what it knew of it.
    void OnChildFrameDestroyed(KxChildFrame* frame);

    // Placement of the next child frame.
    bool IsResetCascade() const { return m_resetCascade; }
    void SetResetCascade(bool reset) { m_resetCascade = reset; }
    bool IsSizedChild() const { return m_sizedChild; }
    void SetSizedChild(bool sized) { m_sizedChild = sized; }
    void SetNextChildSize(int width, int height);
    void GetNextChildSize(int& width, int& height) const;

    // Commands.
    BOOL OnCommand(UINT id);
    // The state of a command's items, asked of the active view, its document and the frame.
    void UpdateCmdUI(KxCmdUI& ui);
    // Applies the command states to every item of the menu and its pop-ups.
    void UpdateMenu(QMenu* menu);
    // Applies the command states to every button of the standard, colour and tools toolbars.
    void OnUpdateToolBarsCmdUI();
    void SortToolBarButtons();
    void ClearToolBars();
    BOOL EnableAllToolTips(BOOL enable);
    void ApplyUnitsToActiveDoc();
    void ApplyLanguage();
    void TranslateToolBarTitles();

    // Bars.
    void EnsureToolBar(UINT titleId, UINT menuTextId);
    void EnsureCategoryToolBars(const std::string& name);
    void AddComponentButton(const std::string& name, UINT commandId, const std::string& tooltip,
                            const QImage& bitmap);
    void AddToolButton(UINT titleId, UINT commandId, const std::string& tooltip, const QImage& image);
    // A catalogue entry offered to the Default Colors toolbar's list of equipment types.
    void AddComponentType(KxGuiComponent& entry);
    QToolBar* FindToolBarByTitle(const std::string& title) const;
    // A tools manager's toolbar joins the frame beside the reference bar, its buttons running commands.
    void AddManagerToolBar(QToolBar* bar, QToolBar* reference);
    QToolBar* FindToolBarById(UINT id) const;
    void AddToolBarsToViewMenu(int which);
    void MigrateToolBarIds();
    // The layout kept per user: each bar shown or closed, the toolbars' rows in each dock area, and
    // whether the equipment bar floats or is docked.
    void LoadToolBarState(const char* section);
    void SaveToolBarState(const char* section);
    void LayoutColorBar();
    void DiscardColorBarState();
    QToolBar* GetStandardToolBar() const { return m_standardBar; }
    QToolBar* GetColorBar() const { return m_colorBar; }
    UINT GetInstrumentsBarId() const { return m_instrumentsBarId; }
    KxFrameTools& GetTools() const { return *m_tools; }

    // Status bar.
    void UpdateStatusPanes();
    void ShowMainsInStatusBar();
    QLabel* GetStatusPane() const { return m_statusPane; }
    // The status bar's message while a user action goes on; empty clears it.
    void ShowStatusText(const std::string& text);

    // The Window menu.
    QMenu* FindWindowMenu() const;
    void RebuildWindowMenu();
    void ActivateWindowByCommand(UINT id);

    void OnOptions();
    void ShowGraphicDetails();
    void OnImport();
    // The import of a chosen file: the active document may refuse, else a new one is made first.
    void ImportFile(const std::string& path);
    void OnDropFiles(const std::vector<std::string>& files);
    // The tooltip text of a toolbar button: text holds what the button has and receives the answer,
    // cut to fit the tooltip buffer.
    void OnNeedToolTipText(UINT id, std::string& text) const;
    // The status-bar prompt of a command.
    std::string GetMessageString(UINT id) const;
    void WinHelp(DWORD_PTR data, UINT command);
    // F1: the active child frame's help, else the frame's own.
    void OnHelp();
    // The F1 key: on a document's view it is the view's help request (the selected equipment's page),
    // elsewhere OnHelp.
    void OnHelpKey();
    // The command whose prompt the status bar showed last; 0xE001 (the idle prompt) when none.
    UINT GetLastPromptId() const { return m_lastPromptId; }
    // Whether the last prompt is a command's: a menu item with a command id is highlighted, not a
    // pop-up or no item at all (the idle prompt).
    bool IsPromptingCommand() const;

    // The registered messages; each answers as its handler returns.
    LRESULT OnRefresh();
    LRESULT OnCalculatorError(WPARAM wParam, LPARAM lParam);
    LRESULT OnAuxInputSettings();
    LRESULT OnQuorApp();

    // Close-up windows.
    void ShowCloseUpWindow(const KxCloseUpRequest& request);
    KxFrameView* OpenViewWindow(const KxCloseUpRequest& request);
    void OnDynamicCloseUp();
    void OnUpdateDynamicCloseUp(KxCmdUI& ui);
    void SetDynamicCloseUpView(KxFrameView* view) { m_dynamicCloseUp = view; }
    KxFrameView* GetDynamicCloseUpView() const { return m_dynamicCloseUp; }
    // Closes the windows of the component; an empty proxy closes them all.
    void CloseComponentWindows(const KxCOMObject& component);
    void RedrawCloseUpWindows();
    void SetMouseOperationActive(BOOL active);
    using CloseUpWindows = std::vector<std::unique_ptr<KxCloseUpWindow>>;
    // Stores the frame's windows, or reads windows from the archive and adds them to the frame's.
    void SerializeCloseUpWindows(pf::Archive& archive);
    const CloseUpWindows& GetCloseUpWindows() const { return m_closeUps; }
    // The windows of the archive, read whole and kept apart from the frame's: a bench saved meanwhile
    // writes only the frame's own. Added, they join the frame's; closed, they go.
    CloseUpWindows LoadCloseUpWindows(pf::Archive& archive);
    void AddCloseUpWindows(CloseUpWindows windows);
    static void CloseCloseUpWindows(CloseUpWindows& windows);

protected:
    bool event(QEvent* event) override;
    bool WindowStateChanged(QEvent* event);
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int OnCreate();
    void LoadCursors();
    void RegisterMessages();
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnFrameCommand(UINT id);
    bool OnUpdateFrameCommand(KxCmdUI& ui);
    void OnModeCommand(int mode);
    void OnUpdateModeCommand(KxCmdUI& ui, int mode);
    // A component is selected, it turns and the document is not busy.
    static bool CanRotateSelection(KxFrameDocument& document);
    void OnUpdateFileCommand(KxCmdUI& ui, bool newOrOpen);
    void ToggleBar(QWidget* bar);
    void ShowWindowsList();
    void BroadcastInstrumentMessage(const char* name);
    bool SaveAllModified();
    void CloseAllDocuments();
    void HookMenu(QMenu* menu);
    void AddAccelerators(const QMenu& menu);
    void AddAccelerator(const QKeySequence& keys, UINT id);
    bool UseUnusedKey(const QKeyEvent& key);
    void HookToolBar(QToolBar* bar);
    void UpdateToolBar(QToolBar* bar);
    bool ShowToolTip(QToolBar* bar, QEvent* event);
    void OnSubWindowActivated(QMdiSubWindow* window);
    void UpdateFrameTitles(const KxFrameDocument* document);
    void ShowMessage(const std::string& text, bool warning) const;
    void ShowDisplayChangeWarning();
    KxChildFrame* AddChildFrame(KxFrameView* view);
    QMenu* AppMenu() const;
    void RestoreBarState(const char* section);
    QToolBar* FindBar(UINT id) const;
    // The layout as the values of each bar's section, in the order they are stored.
    using BarLayout = std::vector<std::vector<std::pair<std::string, int>>>;
    BarLayout CurrentBarLayout() const;

    std::array<QCursor, kCursorCount> m_cursors;
    int m_mode = KX_MODE_SELECT;
    int m_chosenMode = KX_MODE_SELECT;
    bool m_resetCascade = false;
    bool m_sizedChild = false;
    // Windows given their default size before the main window showed (the start's bench), while its
    // work area had not its size yet, and the geometry they were last given: they take their share of
    // the work area as it comes to show, as a window opened later does, until the user works.
    struct UnsettledFrame {
        QPointer<KxChildFrame> frame;
        QRect given;
    };
    std::vector<UnsettledFrame> m_unsettledFrames;
    std::unique_ptr<QObject> m_settleWatch;
    void SettleFrames(bool resize);
    KxFrameView* m_dynamicCloseUp = nullptr;
    QToolBar* m_colorBar = nullptr;
    // The layout as this run read it or last wrote it: a layout the run did not change is not written
    // back over one another run of the user wrote meanwhile.
    BarLayout m_storedLayout;
    bool m_layoutStored = false;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusPane = nullptr;
    QToolBar* m_standardBar = nullptr;
    int m_nextChildWidth = 0;
    int m_nextChildHeight = 0;
    UINT m_instrumentsBarId = 0;
    CloseUpWindows m_closeUps;
    // The title without the maximised bench window's name, while minimised: the title shown then keeps
    // the name.
    QString m_titleWithoutBench;
    std::unique_ptr<KxFrameTools> m_tools;
    QMdiArea* m_mdiArea;
    Links& m_links;
    pf::ReceiverId m_receiver = 0;
    KxIdleUpdate* m_idleUpdate;
    UINT m_lastPromptId;
    KxChildFrame* m_lastActive = nullptr;
    bool m_revertingActivation = false;
    // The accelerators of the application menu's items, made again with the menu bar.
    std::vector<QShortcut*> m_accelerators;
};
