#include "framework/app/KxCustomMenu.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

constexpr int kFrame3D = 1;
constexpr int kItemWidthExtra = 18;

// Hands the items of every menu that uses it to the custom menu; separators keep the usual look.
class KxMenuStyle final : public QProxyStyle {
public:
    explicit KxMenuStyle(KxCustomMenu& menu) : m_menu(menu) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = Item(element == CE_MenuItem || element == CE_MenuBarItem, option);
        if (!item) return QProxyStyle::drawControl(element, option, painter, widget);
        m_menu.DrawItem(painter, item->rect, item->state & State_Selected, item->text);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* item = Item(type == CT_MenuItem || type == CT_MenuBarItem, option);
        if (!item) return QProxyStyle::sizeFromContents(type, option, size, widget);
        return m_menu.MeasureItem(item->text);
    }

private:
    static const QStyleOptionMenuItem* Item(bool itemElement, const QStyleOption* option) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!itemElement || !item || item->menuItemType == QStyleOptionMenuItem::Separator) return nullptr;
        return item;
    }

    KxCustomMenu& m_menu;
};

void SetMenuStyle(QMenu* menu, QStyle* style) {
    menu->setStyle(style);
    for (QAction* action : menu->actions())
        if (action->menu()) SetMenuStyle(action->menu(), style);
}

} // namespace

KxCustomMenu::KxCustomMenu() = default;

KxCustomMenu::~KxCustomMenu() {
    if (QCoreApplication::instance()) {
        Detach();
        return;
    }
    // At exit, after the QApplication: no widget may be touched, and the style stays with whatever
    // menu still refers to it.
    m_hMenu = nullptr;
    static_cast<void>(m_style.release());
}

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
    m_menuHeight = QFontMetrics(*m_itemFont).height() + 2 * margin;
    m_backgroundBrush = QBrush(KxToQColor(m_backgroundColor));
    m_highlightBrush = QBrush(KxToQColor(m_highlightColor));
    m_backgroundPen = QPen(KxToQColor(m_backgroundColor), 0);
}

void KxCustomMenu::DrawItem(QPainter* painter, const QRect& rect, bool selected, const QString& text) {
    LoadSystemValues();
    QFont font = *m_itemFont;
    QColor textColour;
    painter->save();
    if (selected) {
        painter->fillRect(rect, m_flatSelection ? m_backgroundBrush : m_highlightBrush);
        if (m_frameStyle == kFrame3D) {
            const QPalette palette = QApplication::palette("QMenu");
            painter->setPen(palette.color(QPalette::Light));
            painter->drawLine(rect.topLeft(), rect.topRight());
            painter->drawLine(rect.topLeft(), rect.bottomLeft());
            painter->setPen(palette.color(QPalette::Dark));
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
            painter->drawLine(rect.topRight(), rect.bottomRight());
            font.setWeight(QFont::Bold);
        }
        textColour = KxToQColor(m_highlightTextColor);
    } else {
        painter->fillRect(rect, m_backgroundBrush);
        if (m_frameStyle == kFrame3D) {
            painter->setPen(m_backgroundPen);
            // A stroked rectangle covers one pixel more than its size.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        textColour = KxToQColor(m_textColor);
    }
    if (!text.isEmpty()) {
        painter->setPen(textColour);
        painter->setFont(font);
        painter->drawText(rect,
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic |
                              Qt::TextExpandTabs,
                          text);
    }
    painter->restore();
}

QSize KxCustomMenu::MeasureItem(const QString& text) {
    LoadSystemValues();
    const QFontMetrics metrics(*m_itemFont);
    const int width = static_cast<int>(text.size()) * metrics.averageCharWidth() + kItemWidthExtra;
    return QSize(width, std::max(m_menuHeight + 1, metrics.height()));
}

void KxCustomMenu::SetSelectedTextColor(COLORREF colour) {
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
