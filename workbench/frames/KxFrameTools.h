// What the main frame asks of the tools layer: its bars (the standard toolbar, the "Default Colors"
// toolbar and the tools toolbars with bar ids 45000 + index), the three tools managers, the Options
// sheet and the window list. This base is the working default until the tools layer derives from it:
// the standard toolbar built from its toolbar resource, a colour bar without component types, tools
// toolbars holding the buttons they are given, tools managers without tools and a plain window list.
#pragma once

#include "platform/types.h"

#include <QPixmap>
#include <QSize>
#include <string>
#include <vector>

class QMainWindow;
class QMenu;
class QToolBar;

// The control-bar id of a bar (128 the standard toolbar, 255 the colour bar, 45000 + index the tools
// toolbars), kept on the bar itself; 0 when it has none.
UINT KxGetBarId(const QToolBar* bar);
void KxSetBarId(QToolBar* bar, UINT id);
// Whether the bar shows its tooltips; true until they are switched off.
bool KxGetToolTipsEnabled(const QToolBar* bar);

class KxFrameTools {
public:
    KxFrameTools() = default;
    virtual ~KxFrameTools();
    KxFrameTools(const KxFrameTools&) = delete;
    KxFrameTools& operator=(const KxFrameTools&) = delete;

    // The standard toolbar: a flat bar with control id 128 from toolbar resource 128, the mode
    // buttons in one check group, titled with string 10006. Null when the bar or its resource cannot
    // be made.
    virtual QToolBar* CreateStandardBar(QMainWindow* frame);
    // The "Default Colors" toolbar with control id 255 (toolbar resource 255 when there is one),
    // titled with string 42004. Null when it cannot be made.
    virtual QToolBar* CreateColorBar(QMainWindow* frame);
    virtual bool HasComponentTypes() const { return false; }
    virtual void ClearComponentTypes() {}
    // Shows or suppresses the bar's tooltips; the flag is remembered. TRUE on success.
    virtual BOOL SetToolTipsEnabled(QToolBar* bar, BOOL enable);

    // A new tools toolbar with that title, bar id baseId + the current count, docked beside
    // dockNextTo, unless one with the title exists. False when it cannot be made.
    virtual bool AddToolBar(QMainWindow* frame, QToolBar* dockNextTo, const std::string& title, int baseId,
                            QSize imageSize, UINT menuTextId, UINT titleId);
    // False when no tools toolbar has that title.
    virtual bool AddButtonToBar(const std::string& title, UINT commandId, const std::string& tip,
                                const QPixmap& image);
    virtual QToolBar* FindByTitle(const std::string& title) const;
    virtual QToolBar* FindById(UINT id) const;
    virtual int GetToolBarCount() const { return static_cast<int>(m_bars.size()); }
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
    // A ".dai" file goes to the electromechanical manager, any other to the communications manager.
    virtual void ImportEmsDataFile(const std::string& path) {}
    virtual void ImportComDataFile(const std::string& path) {}
    // A tool command run by the electromechanical manager.
    virtual void ExecuteEmsToolCommand(UINT id) {}
    // The analog-output library takes the language letter.
    virtual void UpdateAnalogOutputLanguage(char letter) {}
    // The Options sheet, run modally on the page it remembers or on its Graphic Details page.
    virtual void RunOptionsSheet(bool graphicDetails) {}
    // The window list run modally over these titles: IDCANCEL (2) or 50000 + the chosen index.
    virtual int RunWindowsList(const std::vector<std::string>& titles);

private:
    struct ToolBar {
        QToolBar* bar;
        UINT id;
        UINT titleId;
        UINT menuTextId;
        QSize imageSize;
    };
    const ToolBar* Find(const QToolBar* bar) const;

    std::vector<ToolBar> m_bars;
};
