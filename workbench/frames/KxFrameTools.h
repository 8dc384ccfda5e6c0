// What the main frame asks of the tools layer: its bars (the standard toolbar, the "Default Colors"
// toolbar and the tools toolbars with bar ids 45000 + index), the three tools managers, the Options
// sheet and the window list. The bars are the toolbars of workbench/tools; the tools managers are
// without tools here, and the Options sheet and the window list belong to the program's tools layer
// (workbench/tools/QuorFrameTools), which derives from this class.
#pragma once

#include "platform/types.h"
#include "workbench/frames/KxToolBar.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <memory>
#include <string>

class KxMainFrame;
class QMainWindow;
class QMenu;
class QToolBar;
class QuorColorToolBar;
class QuorToolBar;
class KxToolBarArray;
struct KxCmdUI;
struct KxGuiComponent;

class KxFrameTools {
public:
    KxFrameTools();
    virtual ~KxFrameTools();
    KxFrameTools(const KxFrameTools&) = delete;
    KxFrameTools& operator=(const KxFrameTools&) = delete;

    // The standard toolbar (QuorToolBar); null when the bar or its resource cannot be made.
    virtual QToolBar* CreateStandardBar(QMainWindow* frame);
    // The "Default Colors" toolbar (QuorColorToolBar); null when it cannot be made.
    virtual QToolBar* CreateColorBar(QMainWindow* frame);
    // A catalogue entry offered to the colour bar's list of equipment types.
    virtual void AddComponentType(KxGuiComponent& entry);
    virtual bool HasComponentTypes() const;
    virtual void ClearComponentTypes();
    // Shows or suppresses the bar's tooltips; the flag is remembered. TRUE on success.
    virtual BOOL SetToolTipsEnabled(QToolBar* bar, BOOL enable);

    // A new tools toolbar with that title, bar id baseId + the current count, docked beside
    // dockNextTo, unless one with the title exists. False when it cannot be made.
    virtual bool AddToolBar(QMainWindow* frame, QToolBar* dockNextTo, const std::string& title, int baseId,
                            QSize imageSize, UINT menuTextId, UINT titleId);
    // False when no tools toolbar has that title. A null mask: the picture's magenta shows through.
    virtual bool AddButtonToBar(const std::string& title, UINT commandId, const std::string& tip,
                                const QImage& image, const QImage& mask = QImage());
    virtual QToolBar* FindByTitle(const std::string& title) const;
    virtual QToolBar* FindById(UINT id) const;
    virtual int GetToolBarCount() const;
    virtual QToolBar* GetToolBar(int index) const;
    virtual UINT GetTitleId(const QToolBar* bar) const;
    virtual UINT GetMenuTextId(const QToolBar* bar) const;
    virtual void SetTitle(QToolBar* bar, const std::string& title);
    // Inserts at position an item whose text is the bar's menu text and whose command is its bar id.
    virtual void InsertIntoMenu(const QToolBar* bar, QMenu* menu, int position);
    virtual void SortAllButtons();
    virtual void RemoveAllButtons();
    // The AND of the results of every bar.
    virtual BOOL EnableAllToolTips(BOOL enable);

    // The tools managers: the saved sections of their toolbars are checked (electromechanical,
    // communications, miscellaneous, in this order) before the bar state is restored.
    virtual void CheckSavedToolBarState() {}
    // The state of a tools manager's command; false when no manager answers for it.
    virtual bool UpdateToolsCommand(KxCmdUI&) { return false; }
    // A ".dai" file goes to the electromechanical manager, any other to the communications manager.
    virtual void ImportEmsDataFile(const std::string& path) {}
    virtual void ImportComDataFile(const std::string& path) {}
    // A tool command run by the electromechanical manager.
    virtual void ExecuteEmsToolCommand(UINT id) {}
    // The analog-output library takes the language letter.
    virtual void UpdateAnalogOutputLanguage(char letter) {}
    // The Options sheet, run modally on its General page or on its Graphic Details page.
    virtual void RunOptionsSheet(KxMainFrame& frame, bool graphicDetails) {}
    // The window list run modally: IDCANCEL (2) or 50000 + the chosen window's index.
    virtual int RunWindowsList(KxMainFrame& frame) { return 2; }

private:
    QPointer<QuorToolBar> m_standardBar;
    QPointer<QuorColorToolBar> m_colorBar;
    std::unique_ptr<KxToolBarArray> m_bars;
};
