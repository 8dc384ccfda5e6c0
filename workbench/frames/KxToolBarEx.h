// The equipment toolbars ("Hydraulics", "Pneumatics", "Electromechanical", "Instruments") and the
// tools managers' toolbars: bars whose buttons are made one by one from pictures, each with its
// tooltip, its command id and, through the bar's menu-text string, an item in the View menu that
// shows and hides the bar. KxToolBarArray holds the main frame's bars of this kind, with bar ids
// 45000 onwards in the order they were made.
#pragma once

#include "workbench/frames/KxToolBar.h"

#include <QPointer>

#include <string>
#include <vector>

class QMenu;

class KxToolBarEx : public QToolBar {
public:
    // A tooltip keeps its first line and at most this many characters.
    static constexpr size_t kToolTipLength = 80;
    // The buttons of instrument programs keep their place when the bar is sorted.
    static constexpr UINT kFirstUnsortedCommand = 42500;
    // The magenta of a picture without a mask of its own shows the button face.
    static constexpr DWORD kMaskKey = 0xFF00FF;

    // A bar of the frame, titled, with its bar id; pictures of imageSize (16 by 15 when empty).
    KxToolBarEx(QMainWindow* frame, const std::string& title, UINT barId, QSize imageSize = QSize());

    // Appends a button with the picture (a null mask: one made from the picture's magenta) and the
    // disabled picture when there is one.
    void AddButton(UINT commandId, const std::string& tooltip, const QImage& image,
                   const QImage& disabled = QImage(), const QImage& mask = QImage());
    void RemoveAllButtons();
    // Orders the buttons by their tooltips, upper-cased, keeping equal ones in their order; a button
    // of an instrument program stays where it is.
    void SortButtons();
    // The bar's title, also on its window while it floats.
    void SetTitle(const std::string& title);
    // A new title, and new tooltips for the buttons in their order; buttons beyond the texts keep
    // theirs.
    void ResetToolTips(const std::string& title, const std::vector<std::string>& tooltips);
    // Inserts at position an item with the bar's menu text whose command is the bar id.
    void InsertIntoMenu(QMenu* menu, int position) const;
    // The first line of a tooltip, at most kToolTipLength characters.
    static std::string ToolTipText(const std::string& text);

    UINT GetBarId() const { return KxGetBarId(this); }
    int GetButtonCount() const { return static_cast<int>(m_tooltips.size()); }
    // The full tooltip of button i, as it was given.
    const std::string& GetToolTip(int i) const { return m_tooltips[static_cast<size_t>(i)]; }
    void SetMenuTextId(UINT id) { m_menuTextId = id; }
    UINT GetMenuTextId() const { return m_menuTextId; }
    void SetTitleId(UINT id) { m_titleId = id; }
    UINT GetTitleId() const { return m_titleId; }

private:
    UINT m_menuTextId = 0;
    UINT m_titleId = 0;
    // One per button, in the buttons' order.
    std::vector<std::string> m_tooltips;
};

class KxToolBarArray {
public:
    KxToolBarArray() = default;
    ~KxToolBarArray();
    KxToolBarArray(const KxToolBarArray&) = delete;
    KxToolBarArray& operator=(const KxToolBarArray&) = delete;

    // A new bar with bar id baseId + the number of bars, docked beside the reference bar, unless a
    // bar has that title already; false when it cannot be made.
    bool AddToolBar(QMainWindow* frame, QToolBar* reference, const std::string& title, UINT baseId,
                    QSize imageSize, UINT menuTextId, UINT titleId);
    KxToolBarEx* FindByTitle(const std::string& title) const;
    KxToolBarEx* FindById(UINT id) const;
    // False when no bar has the title.
    bool AddButtonToBar(const std::string& title, UINT commandId, const std::string& tooltip,
                        const QImage& image, const QImage& mask = QImage());
    void SortAllButtons();
    void RemoveAllButtons();
    // Tooltips on or off for every bar.
    void EnableAllToolTips(bool enable);
    int GetCount() const { return static_cast<int>(m_bars.size()); }
    KxToolBarEx* GetAt(int index) const;

private:
    std::vector<QPointer<KxToolBarEx>> m_bars;
};
