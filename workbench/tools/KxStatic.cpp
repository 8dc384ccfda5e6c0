/*
 * Holds the look of a text label (colour, font, background, cursor) and applies it to whichever
 * QLabel is attached. The setters store their value first and then call Apply, so looks set before
 * SubclassControl take effect once a label is attached; the text is kept only in the label itself.
 * Clicks arrive through an event filter on the label and end in OnClicked, which the link version
 * uses to open its text.
 */
#include "workbench/tools/KxStatic.h"

#include "framework/app/KxLaunch.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace {

constexpr int kMaxFaceLength = 31;

} // namespace

KxStatic::KxStatic()
    : m_textColor(KxFromQColor(QApplication::palette().color(QPalette::WindowText))),
      m_font(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) {}

KxStatic::~KxStatic() {
    // The QPointer turns null when the dialog deletes the label first.
    if (m_label) m_label->removeEventFilter(this);
}

void KxStatic::SubclassControl(QLabel* label) {
    // Without this the former label would go on sending its events here.
    if (m_label) m_label->removeEventFilter(this);
    m_label = label;
    if (!m_label) return;
    m_label->installEventFilter(this);
    Apply();
}

void KxStatic::SetText(const std::string& text) {
    if (m_label) m_label->setText(QString::fromStdString(text));
}

std::string KxStatic::GetText() const {
    return m_label ? m_label->text().toStdString() : std::string();
}

void KxStatic::SetTextColor(COLORREF colour) {
    m_textColor = colour;
    Apply();
}

void KxStatic::SetTransparent() {
    m_transparent = true;
    Apply();
}

void KxStatic::SetNotify(bool notify) {
    m_notify = notify;
}

void KxStatic::SetHoverCursor(std::optional<QCursor> cursor) {
    m_hoverCursor = std::move(cursor);
    Apply();
}

void KxStatic::SetBold(bool bold) {
    SetFontWeight(bold ? 700 : 400);
}

void KxStatic::SetFontWeight(int weight) {
    // Out-of-range weights are pulled to the nearest end: 0 becomes 1 and 1200 becomes 1000.
    m_font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    Apply();
}

void KxStatic::SetUnderline(bool underline) {
    m_font.setUnderline(underline);
    Apply();
}

void KxStatic::SetFontSize(int size) {
    if (size > 0) m_font.setPixelSize(size);
    Apply();
}

void KxStatic::SetFontName(const std::string& face) {
    m_font.setFamily(QString::fromStdString(face.substr(0, kMaxFaceLength)));
    m_font.setStyleHint(QFont::SansSerif);
    Apply();
}

void KxStatic::Apply() {
    if (!m_label) return;
    m_label->setFont(m_font);
    // Starts from the label's own palette so that only the text colour changes.
    QPalette colours = m_label->palette();
    colours.setColor(QPalette::WindowText, KxToQColor(m_textColor));
    m_label->setPalette(colours);
    m_label->setAutoFillBackground(!m_transparent);
    if (m_hoverCursor)
        m_label->setCursor(*m_hoverCursor);
    else
        m_label->unsetCursor();
}

bool KxStatic::eventFilter(QObject* watched, QEvent* event) {
    // A click counts on release of the left button inside the label, so dragging off before
    // letting go cancels it. The event still goes on to the label afterwards.
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease && m_notify &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        OnClicked();
    return QObject::eventFilter(watched, event);
}

void KxStaticLink::OnClicked() {
    const std::string text = GetText();
    if (!text.empty()) KxOpenUrl(QUrl(QString::fromStdString(text)));
}
