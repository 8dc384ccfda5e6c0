/*
 * Paints and measures the items of an attached menu in its own colours and font. Attaching puts
 * one shared KxMenuStyle on the menu and its submenus; Qt then asks that style to size and draw
 * each item, and the style calls back into KxCustomMenu for the work. Colours, font and brushes
 * are read from the application once, on first use, so an application object must exist by then.
 * Detaching takes the style off again, which has to happen before the style is destroyed.
 */
#include "framework/app/KxCustomMenu.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The one frame style that draws edges and sets selected text in bold; other values give plain
// items.
constexpr int kFrame3D = 1;
constexpr int kItemWidthExtra = 18;
// The frame the base style's pop-up panel draws around the items.
constexpr int kPanelFrame = 1;

// Hands the items of every menu that uses it to the custom menu; separators, the pop-up's panel and
// frame, the check marks and the pop-up arrows keep the base style's look.
class KxMenuStyle final : public QProxyStyle {
public:
    explicit KxMenuStyle(KxCustomMenu& menu) : m_menu(menu) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = Item(element == CE_MenuItem || element == CE_MenuBarItem, option);
        // Separators and elements other than menu items come back null from Item and go to the
        // base style.
        if (!item) return QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_MenuBarItem)
            return m_menu.DrawItem(painter, item->rect, item->state & State_Selected, item->text);
        DrawPopupItem(*item, painter, widget);
    }

    // A pop-up's item has a column for the check mark before its text and one for the arrow after it,
    // each as wide as the item is high.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* item = Item(type == CT_MenuItem || type == CT_MenuBarItem, option);
        if (!item) return QProxyStyle::sizeFromContents(type, option, size, widget);
        QSize measured = m_menu.MeasureItem(item->text);
        // Makes room for the two columns DrawPopupItem sets aside, so the two must change
        // together: a text 88 wide and 21 high gives an item 130 wide.
        if (type == CT_MenuItem) measured.rwidth() += 2 * measured.height();
        return measured;
    }

private:
    void DrawPopupItem(const QStyleOptionMenuItem& item, QPainter* painter, const QWidget* widget) const {
        const bool selected = item.state & State_Selected;
        const bool enabled = item.state & State_Enabled;
        const QRect row = item.rect;
        const int column = row.height();
        painter->save();
        // Keeps the fill off the panel's frame, which items at the edge could otherwise paint
        // over.
        if (widget)
            painter->setClipRect(
                widget->rect().adjusted(kPanelFrame, kPanelFrame, -kPanelFrame, -kPanelFrame));
        // Fills the whole row, columns included, so it must come before the text and the
        // indicators.
        m_menu.DrawItemBackground(painter, row, selected);
        m_menu.DrawItemText(painter, row.adjusted(column, 0, -column, 0), selected, enabled, item.text);
        const QColor colour = m_menu.GetItemTextColor(selected, enabled);
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked)
            DrawIndicator(PE_IndicatorMenuCheckMark, QRect(row.left(), row.top(), column, column), item,
                          colour, painter, widget);
        // QRect::right() is the last pixel inside the rectangle, hence the 1 added: in a row from
        // 0 to 129 with a column of 21, the arrow's square starts at 109 and ends at 129.
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
            DrawIndicator(PE_IndicatorArrowRight, QRect(row.right() + 1 - column, row.top(), column, column),
                          item, colour, painter, widget);
        painter->restore();
    }

    // The base style's indicator in the item's text colour.
    void DrawIndicator(PrimitiveElement element, const QRect& rect, const QStyleOptionMenuItem& item,
                       const QColor& colour, QPainter* painter, const QWidget* widget) const {
        QStyleOptionMenuItem indicator = item;
        indicator.rect = rect;
        // Base styles differ in which role they draw an indicator with, so the colour goes into
        // each likely one; setColor without a group sets it for the disabled state too.
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
            indicator.palette.setColor(role, colour);
        QProxyStyle::drawPrimitive(element, &indicator, painter, widget);
    }

    static const QStyleOptionMenuItem* Item(bool itemElement, const QStyleOption* option) {
        // The cast gives null for a null option or one of another type, so callers need only test
        // the result.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!itemElement || !item || item->menuItemType == QStyleOptionMenuItem::Separator) return nullptr;
        return item;
    }

    KxCustomMenu& m_menu;
};

// Qt does not pass a widget's style on to its children, so each submenu is set in turn. A submenu
// added later keeps its own style until this runs again. setStyle takes no ownership, and a null
// style returns the menu to the application's.
void SetMenuStyle(QMenu* menu, QStyle* style) {
    menu->setStyle(style);
    for (QAction* action : menu->actions())
        if (action->menu()) SetMenuStyle(action->menu(), style);
}

} // namespace

KxCustomMenu::KxCustomMenu() = default;

KxCustomMenu::~KxCustomMenu() {
    if (QCoreApplication::instance()) {
        // Must run while m_style still exists, as the widgets hold only a plain pointer to it.
        Detach();
        return;
    }
    // At exit, after the QApplication: no widget may be touched, and the style stays with whatever
    // menu still refers to it.
    m_hMenu = nullptr;
    static_cast<void>(m_style.release());
}

// Runs its body once; later palette or font changes in the application do not reach the stored
// values. Every method that reads or replaces one of them calls this first.
void KxCustomMenu::LoadSystemValues() {
    if (m_systemValuesLoaded) return;
    m_systemValuesLoaded = true;
    const QPalette palette = QApplication::palette("QMenu");
    m_normalTextColor = KxFromQColor(palette.color(QPalette::Active, QPalette::WindowText));
    m_textColor = m_normalTextColor;
    m_backgroundColor = KxFromQColor(palette.color(QPalette::Active, QPalette::Button));
    m_highlightColor = KxFromQColor(palette.color(QPalette::Active, QPalette::Highlight));
    m_highlightTextColor = KxFromQColor(palette.color(QPalette::Active, QPalette::HighlightedText));
    m_itemFont = QApplication::font("QMenu");
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_MenuBarVMargin);
    // With a font 16 high and a margin of 2 this is 20. SetMenuFont does not recompute it.
    m_menuHeight = QFontMetrics(*m_itemFont).height() + 2 * margin;
    m_backgroundBrush = QBrush(KxToQColor(m_backgroundColor));
    m_highlightBrush = QBrush(KxToQColor(m_highlightColor));
    m_backgroundPen = QPen(KxToQColor(m_backgroundColor), 0);
}

void KxCustomMenu::DrawItem(QPainter* painter, const QRect& rect, bool selected, const QString& text) {
    DrawItemBackground(painter, rect, selected);
    DrawItemText(painter, rect, selected, true, text);
}

void KxCustomMenu::DrawItemBackground(QPainter* painter, const QRect& rect, bool selected) {
    LoadSystemValues();
    painter->save();
    if (selected) {
        // With flat selection the fill stays the background's, leaving the text colour, and the
        // edges if framed, to show the selection.
        painter->fillRect(rect, m_flatSelection ? m_backgroundBrush : m_highlightBrush);
        if (m_frameStyle == kFrame3D) {
            const QPalette palette = QApplication::palette("QMenu");
            // Light on the top and left, dark on the bottom and right, makes the item look raised.
            // The dark lines come second and so take the two corners they share with the light
            // ones.
            painter->setPen(palette.color(QPalette::Light));
            painter->drawLine(rect.topLeft(), rect.topRight());
            painter->drawLine(rect.topLeft(), rect.bottomLeft());
            painter->setPen(palette.color(QPalette::Dark));
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            painter->drawLine(rect.topRight(), rect.bottomRight());
        }
    } else {
        painter->fillRect(rect, m_backgroundBrush);
        if (m_frameStyle == kFrame3D) {
            painter->setPen(m_backgroundPen);
            // A stroked rectangle covers one pixel more than its size.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    painter->restore();
}

void KxCustomMenu::DrawItemText(QPainter* painter, const QRect& rect, bool selected, bool enabled,
                                const QString& text) {
    LoadSystemValues();
    if (text.isEmpty()) return;
    QFont font = *m_itemFont;
    if (selected && m_frameStyle == kFrame3D) font.setWeight(QFont::Bold);
    painter->save();
    painter->setPen(GetItemTextColor(selected, enabled));
    painter->setFont(font);
    // An '&' in the text is drawn as an underline on the next character, and a tab moves what
    // follows it to the next tab stop.
    painter->drawText(rect,
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic |
                          Qt::TextExpandTabs,
                      text);
    painter->restore();
}

QColor KxCustomMenu::GetItemTextColor(bool selected, bool enabled) {
    LoadSystemValues();
    // Disabled wins over selected, and its colour is read from the palette at each call, so no
    // setter here changes it.
    if (!enabled) return QApplication::palette("QMenu").color(QPalette::Disabled, QPalette::WindowText);
    return KxToQColor(selected ? m_highlightTextColor : m_textColor);
}

QSize KxCustomMenu::MeasureItem(const QString& text) {
    LoadSystemValues();
    const QFontMetrics metrics(*m_itemFont);
    // An estimate from the number of characters, '&' and tabs counted too: 10 characters averaging
    // 7 pixels give 88.
    const int width = static_cast<int>(text.size()) * metrics.averageCharWidth() + kItemWidthExtra;
    // The font's own height matters once SetMenuFont has set a taller one: with a menu height of
    // 20, a font 30 high gives 30, not 21.
    return QSize(width, std::max(m_menuHeight + 1, metrics.height()));
}

void KxCustomMenu::SetSelectedTextColor(COLORREF colour) {
    // Without this, a first load happening later would overwrite the colour set here with the
    // palette's.
    LoadSystemValues();
    m_highlightTextColor = colour;
}

void KxCustomMenu::SetFlatSelection(int flat) {
    m_flatSelection = flat;
}

void KxCustomMenu::SetFrameStyle(int style) {
    m_frameStyle = style;
}

void KxCustomMenu::SetBackgroundColor(COLORREF colour) {
    LoadSystemValues();
    m_backgroundColor = colour;
    m_backgroundBrush = QBrush(KxToQColor(colour));
}

void KxCustomMenu::SetMenuFont(const QFont& font) {
    LoadSystemValues();
    m_itemFont = font;
}

// Created on first use and kept by this object, which the style refers back to; all attached menus
// share it.
QStyle* KxCustomMenu::GetStyle() {
    if (!m_style) m_style = std::make_unique<KxMenuStyle>(*this);
    return m_style.get();
}

void KxCustomMenu::OnAttach(QMenu* menu) {
    SetMenuStyle(menu, GetStyle());
}

void KxCustomMenu::OnDetach(QMenu* menu) {
    SetMenuStyle(menu, nullptr);
}
