/*
 * Turns a QComboBox built elsewhere into a list of colour swatches. SubclassControl fills it with
 * empty entries, gives it a delegate that draws the open list, and installs an event filter that
 * takes over the painting of the closed box. Both ways end in DrawItem, so an entry looks alike in
 * the open list and in the closed box. The combo box may go before the colour list or after it:
 * the QPointer covers the first case, the destructor the second.
 */
#include "framework/lines/KxColorCombo.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <cstdlib>

namespace {

// Black, maroon, green, olive, navy, purple, teal, red, lime, yellow, blue, magenta, cyan, white.
constexpr std::array<uint32_t, KxColorCombo::kEntryCount> kColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

constexpr int kSwatchMargin = 2;
constexpr int kItemHeight = 16;

QColor ToQColor(uint32_t colorRef) {
    // Red sits in the lowest byte: 0x000080 gives red 128, green 0 and blue 0.
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

// Every entry of the open list is drawn by the colour list.
class SwatchDelegate : public QAbstractItemDelegate {
public:
    SwatchDelegate(const KxColorCombo& owner, QObject* parent)
        : QAbstractItemDelegate(parent), m_owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_owner.DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kItemHeight);
    }

private:
    // A plain reference: the delegate is a child of the combo box and can outlive the colour list,
    // so the destructor has to replace it.
    const KxColorCombo& m_owner;
};

} // namespace

KxColorCombo::KxColorCombo() : m_colors(kColors) {}

// A list that outlives this object draws its entries as plain items again.
KxColorCombo::~KxColorCombo() {
    if (!m_combo) return;
    m_combo->removeEventFilter(this);
    m_combo->setItemDelegate(new QStyledItemDelegate(m_combo));
}

int KxColorCombo::EntryOfColorText(const std::string& text) {
    // "35" gives entry 5 and "43" gives 13; "44" is outside the range and stays 44. atoi makes 0
    // of text without a leading number, and that is entry 0.
    const int value = std::atoi(text.c_str());
    const bool palette = value >= kFirstPaletteIndex && value < kFirstPaletteIndex + kEntryCount;
    return palette ? value - kFirstPaletteIndex : value;
}

void KxColorCombo::SubclassControl(QComboBox* combo) {
    m_combo = combo;
    m_mode = 1;
    if (!combo) return;
    for (int i = 0; i < kEntryCount; ++i)
        combo->addItem(QString());
    combo->setItemDelegate(new SwatchDelegate(*this, combo));
    // Needs the entries in place first. An index past the last one, such as 44, leaves nothing
    // selected.
    combo->setCurrentIndex(EntryOfColorText(m_colorText));
    combo->installEventFilter(this);
}

void KxColorCombo::DrawItem(QPainter& painter, const QRect& rect, int item, bool selected) const {
    painter.save();
    if (item >= 0 && item < kEntryCount) {
        const QRect swatch = rect.adjusted(kSwatchMargin, kSwatchMargin, -kSwatchMargin, -kSwatchMargin);
        painter.fillRect(swatch, ToQColor(m_colors[static_cast<size_t>(item)]));
        if (selected) {
            painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen puts the right and bottom edges one pixel beyond the rectangle's
            // size, so both are drawn in by one.
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

int KxColorCombo::GetSelectedIndex() const {
    return m_combo ? m_combo->currentIndex() : -1;
}

bool KxColorCombo::eventFilter(QObject* watched, QEvent* event) {
    // The list's events go on while it is being destroyed, when it is no longer a combo box: only a
    // paint, which comes to a whole list, is compared with it.
    if (event->type() != QEvent::Paint || watched != m_combo.data()) return false;
    PaintSelectionField();
    // Ends the event here; otherwise the combo box would go on to paint itself over the swatch.
    return true;
}

void KxColorCombo::PaintSelectionField() {
    QStylePainter painter(m_combo);
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    option.editable = false;
    option.frame = true;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo);
    DrawItem(painter, field, m_combo->currentIndex(), m_combo->hasFocus());
}
