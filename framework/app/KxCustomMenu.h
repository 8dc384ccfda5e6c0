// A menu that draws its items itself, in the system's menu colours and font unless the program sets
// its own: a style installed on the menu and its pop-ups hands every item to DrawItem and
// MeasureItem. As the system does for such items, the style keeps the pop-up's frame, a column for
// the check mark before the text and one for the pop-up arrow after it, and greys a disabled item's
// text. The menu is let go of, not destroyed, with the object.
#pragma once

#include "framework/app/KxMenu.h"
#include "framework/app/KxWindow.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QPainter;
class QRect;
class QStyle;

class KxCustomMenu : public KxMenu {
public:
    // Touches nothing of the user interface: the application object that holds one is built before
    // the program's QApplication. The system's colours and font are read at the first use.
    KxCustomMenu();
    ~KxCustomMenu() override;

    // One item in its rectangle; an empty text draws only the background.
    virtual void DrawItem(QPainter* painter, const QRect& rect, bool selected, const QString& text);
    // The two halves of DrawItem, for the style: the background of the whole item, and the text in
    // its own part of the item, in the colour of a disabled item when it is not enabled.
    void DrawItemBackground(QPainter* painter, const QRect& rect, bool selected);
    void DrawItemText(QPainter* painter, const QRect& rect, bool selected, bool enabled, const QString& text);
    QColor GetItemTextColor(bool selected, bool enabled);
    // The size of an item with that text.
    virtual QSize MeasureItem(const QString& text);

    void SetSelectedTextColor(COLORREF colour);
    // 1: a selected item keeps the background.
    void SetFlatSelection(int flat);
    // 1: every item gets a 3-D frame.
    void SetFrameStyle(int style);
    // The background brush follows; the background pen, which clears the frames of unselected items,
    // keeps the colour it had.
    void SetBackgroundColor(COLORREF colour);
    void SetMenuFont(const QFont& font);

    // The style that draws through this object, for a menu bar that shares its look.
    QStyle* GetStyle();

protected:
    void OnAttach(QMenu* menu) override;
    void OnDetach(QMenu* menu) override;

private:
    void LoadSystemValues();

    bool m_systemValuesLoaded = false;
    COLORREF m_textColor = 0;
    COLORREF m_backgroundColor = 0;
    COLORREF m_normalTextColor = 0;
    COLORREF m_highlightColor = 0;
    COLORREF m_highlightTextColor = 0;
    int m_frameStyle = 0;
    // Empty until the system values are read: a font needs the QApplication.
    std::optional<QFont> m_itemFont;
    int m_menuHeight = 0;
    QBrush m_backgroundBrush;
    QBrush m_highlightBrush;
    QPen m_backgroundPen;
    int m_flatSelection = 0;
    std::unique_ptr<QStyle> m_style;
};
