/*
 * Shows a round knob as a Qt widget and turns input into changes of m_model, which holds the angle
 * and the properties. The property setters hand their value to the model and then go through
 * Applied, which refreshes only what that property affects. Mouse input and the fine-step buttons
 * change the model first, then request a repaint, then emit BtnMove, so a listener finds the new
 * state. Labels and buttons are built at the first show from the properties held then, and the
 * helpers test for null because these parts may be absent.
 */
#include "controls/knob/KxBtnCtrl.h"

#include "controls/knob/KxBtnIds.h"
#include "controls/knob/KxSeekButton.h"
#include "platform/modulestate.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

std::atomic<int> KxBtnCtrl::s_live{0};

namespace {
// The order matters: the two normal pictures come first and each pressed picture sits two places
// after its normal one. ConfigureButtons computes its indices from this.
constexpr UINT kImageIds[4] = {IDB_FINE_LEFT, IDB_FINE_RIGHT, IDB_FINE_LEFT_DOWN, IDB_FINE_RIGHT_DOWN};

// Dial shading, one brush per 45° sector starting at 315°, repeated after four sectors.
const QColor kShades[4] = {QColor(255, 255, 255), QColor(215, 215, 215), QColor(190, 190, 190),
                           QColor(215, 215, 215)};

// A missing resource gives a null image instead of an error.
QImage LoadBitmap(UINT id) {
    std::vector<BYTE> bytes;
    if (!pf::LoadResourceData(*AfxGetStaticModuleState(), "BITMAP", id, bytes)) return {};
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
}

// A point at radius rho and angle a (0 straight below the centre, clockwise on screen).
QPoint OnDial(QPoint centre, double rho, double a) {
    // With a = 0 the point is (x, y + rho), below the centre; with a = 90° it is (x - rho, y), to
    // the left. The casts cut fractions off towards zero.
    return {static_cast<int>(centre.x() - rho * std::sin(a)),
            static_cast<int>(centre.y() + rho * std::cos(a))};
}
} // namespace

KxBtnCtrl::KxBtnCtrl(QWidget* parent) : QWidget(parent) {
    ++s_live;
    ApplyToolTip();
}

KxBtnCtrl::~KxBtnCtrl() {
    --s_live;
}

HRESULT KxBtnCtrl::SetLong(LONG dispId, LONG value) {
    return Applied(m_model.SetLong(dispId, value), dispId);
}

HRESULT KxBtnCtrl::SetBool(LONG dispId, BOOL value) {
    return Applied(m_model.SetBool(dispId, value), dispId);
}

HRESULT KxBtnCtrl::SetFloat(LONG dispId, float value) {
    return Applied(m_model.SetFloat(dispId, value), dispId);
}

HRESULT KxBtnCtrl::SetString(LONG dispId, const std::string& value) {
    return Applied(m_model.SetString(dispId, value), dispId);
}

// Both limits reach the model in one call, and the effect is applied once, under the minimum's id.
HRESULT KxBtnCtrl::SetAngleRange(LONG minAngle, LONG maxAngle) {
    return Applied(m_model.SetAngleRange(minAngle, maxAngle), DISPID_KXBTN_MINANGLE);
}

bool KxBtnCtrl::Load(const BYTE* data, size_t size) {
    if (!m_model.Load(data, size)) return false;
    ConfigureButtons();
    update();
    return true;
}

// A value the model refused changes nothing on screen; the model's result is returned unchanged
// either way.
HRESULT KxBtnCtrl::Applied(HRESULT hr, LONG dispId) {
    if (FAILED(hr)) return hr;
    switch (KxBtnModel::EffectOf(dispId)) {
    case KxBtnEffect::None:
        break;
    case KxBtnEffect::Redraw:
        update();
        break;
    case KxBtnEffect::FineStep:
        ConfigureButtons();
        break;
    case KxBtnEffect::ToolTip:
        ApplyToolTip();
        break;
    case KxBtnEffect::Invert:
        if (m_model.Properties().m_fineVisible) {
            ConfigureButtons();
            RetitleLabels();
        }
        break;
    }
    return hr;
}

// Runs its body once, however often the widget is shown again. The new widgets are children of
// this one, so Qt deletes them with it.
void KxBtnCtrl::CreateParts() {
    if (m_partsCreated) return;
    m_partsCreated = true;
    const KxBtnProperties& props = m_model.Properties();
    // One non-empty text is enough to create both labels, so code that finds m_labelLeft set may
    // use m_labelRight too.
    if (!props.m_txtFineLeft.empty() || !props.m_txtFineRight.empty()) {
        m_labelFont = QFont("MS Sans Serif");
        m_labelFont.setStyleHint(QFont::SansSerif);
        m_labelFont.setPixelSize(14);
        m_labelFont.setWeight(QFont::Normal);
        m_labelLeft = new QLabel(this);
        m_labelRight = new QLabel(this);
        for (QLabel* label : {m_labelLeft, m_labelRight}) {
            // The texts come with the bench: shown as they stand, never as markup.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            label->setFont(m_labelFont);
        }
        m_labelLeft->setText(QString::fromStdString(props.m_txtFineLeft));
        m_labelRight->setText(QString::fromStdString(props.m_txtFineRight));
    }
    if (props.m_fineVisible) {
        for (int i = 0; i < 4; ++i)
            m_images[i] = LoadBitmap(kImageIds[i]);
        m_fineLeft = new KxSeekButton(this);
        m_fineRight = new KxSeekButton(this);
        for (KxSeekButton* button : {m_fineLeft, m_fineRight})
            connect(button, &KxSeekButton::FineStep, this, &KxBtnCtrl::OnFineStep);
        ConfigureButtons();
        // The buttons follow Invert from the start, as they do whenever it changes later.
        if (props.m_invert) RetitleLabels();
    }
    // Resizes that came before the parts existed could not place them, so they are placed now.
    LayoutParts();
    // Qt does not show a child added to an already visible parent by itself, hence the explicit
    // show().
    for (QWidget* part : std::initializer_list<QWidget*>{m_labelLeft, m_labelRight, m_fineLeft, m_fineRight})
        if (part) part->show();
}

void KxBtnCtrl::LayoutParts() {
    const int w = width();
    const int h = height();
    // The unit u scales the parts with the shorter side. At 120 by 120, u is 20: labels start at y
    // = 72 and are 22 high, buttons start at y = 96 and are 20 high, so the rows do not overlap.
    const int u = std::min(w, h) / 6;
    if (m_labelLeft) {
        m_labelFont.setPixelSize(u + 2);
        m_labelLeft->setGeometry(0, h - 2 * u - 8, w / 2, u + 2);
        m_labelRight->setGeometry(w / 2, h - 2 * u - 8, w / 2, u + 2);
        for (QLabel* label : {m_labelLeft, m_labelRight}) {
            label->setFont(m_labelFont);
            label->raise();
        }
    }
    if (m_fineLeft) {
        m_fineLeft->setGeometry(static_cast<int>(w * 0.25 - u / 2), h - u - 4, u + 1, u);
        m_fineRight->setGeometry(static_cast<int>(w * 0.75 - u / 2), h - u - 4, u + 1, u);
    }
}

// Without Invert the left button turns the knob down and the right one up; Invert swaps the
// directions and the pictures.
void KxBtnCtrl::ConfigureButtons() {
    if (!m_fineLeft) return;
    const KxBtnProperties& props = m_model.Properties();
    const bool invert = props.m_invert;
    const float step = props.m_fineStepFloat;
    m_fineLeft->Configure(step, invert ? KxSeekButton::increasing : KxSeekButton::decreasing);
    m_fineRight->Configure(step, invert ? KxSeekButton::decreasing : KxSeekButton::increasing);
    // Inverted, leftSide is 1: the left button gets pictures 1 and 3, the right one 0 and 2.
    // Otherwise the left gets 0 and 2, the right 1 and 3.
    const int leftSide = invert ? 1 : 0;
    m_fineLeft->SetImages(m_images[leftSide], m_images[leftSide + 2]);
    m_fineRight->SetImages(m_images[1 - leftSide], m_images[3 - leftSide]);
}

// The ends' own texts, traded sides while inverted: a host's texts stay its own.
void KxBtnCtrl::RetitleLabels() {
    if (!m_labelLeft) return;
    const KxBtnProperties& props = m_model.Properties();
    const std::string& left = props.m_invert ? props.m_txtFineRight : props.m_txtFineLeft;
    const std::string& right = props.m_invert ? props.m_txtFineLeft : props.m_txtFineRight;
    m_labelLeft->setText(QString::fromStdString(left));
    m_labelRight->setText(QString::fromStdString(right));
}

void KxBtnCtrl::ApplyToolTip() {
    const KxBtnProperties& props = m_model.Properties();
    // An empty text switches the Qt tooltip off.
    const QString text = props.m_showToolTip ? QString::fromStdString(props.m_toolTipText) : QString();
    // The text comes with the bench: the program's rule for outside text shows it as it stands.
    setToolTip(text);
}

void KxBtnCtrl::OnFineStep(float degrees) {
    m_model.FineStep(degrees);
    update();
    emit BtnMove();
}

void KxBtnCtrl::showEvent(QShowEvent* event) {
    CreateParts();
    QWidget::showEvent(event);
}

void KxBtnCtrl::resizeEvent(QResizeEvent* event) {
    LayoutParts();
    QWidget::resizeEvent(event);
}

void KxBtnCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter, rect());
}

void KxBtnCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The repaint is requested for every left press, but BtnMove goes out only when the model
    // reports a change.
    const bool moved = m_model.ButtonDown(event->position().toPoint(), rect());
    update();
    if (moved) emit BtnMove();
}

void KxBtnCtrl::mouseMoveEvent(QMouseEvent* event) {
    const bool leftDown = event->buttons().testFlag(Qt::LeftButton);
    // A false result ends the handler, so plain hovering costs no repaint unless the model asks
    // for one.
    if (!m_model.MouseMove(event->position().toPoint(), rect(), leftDown)) return;
    update();
    emit BtnMove();
}

void KxBtnCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const bool snapped = m_model.ButtonUp();
    update();
    if (snapped) emit BtnMove();
}

void KxBtnCtrl::Draw(QPainter& painter, const QRect& bounds) const {
    const KxBtnProperties& props = m_model.Properties();
    const QPoint c = m_model.Centre(bounds);
    const int r = props.m_rayon;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (props.m_drawBackground) painter.fillRect(bounds, palette().color(QPalette::Button));

    // The outline's inner half lies under the dial's edge, so no gap opens between them.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRectF(c.x() - r - 0.5, c.y() - r - 0.5, 2 * r + 1, 2 * r + 1));

    painter.setPen(Qt::NoPen);
    const QRect dial(c.x() - r, c.y() - r, 2 * r, 2 * r);
    for (int k = 0; k < 8; ++k) {
        painter.setBrush(kShades[k % 4]);
        // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. k = 0
        // starts at 315°, k = 1 at 270°, k = 7 at 0°; opposite sectors share a shade.
        painter.drawPie(dial, (7 - k) * 45 * 16, 45 * 16);
    }

    const double markRadius = std::trunc(r * 0.8);
    const double a = m_model.Angle();
    const double x = c.x() - markRadius * std::sin(a);
    const double y = c.y() + markRadius * std::cos(a);
    const QPoint topLeft(static_cast<int>(x - 2), static_cast<int>(y - 2));
    const QPoint bottomRight(static_cast<int>(x + 2), static_cast<int>(y + 2));
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::red);
    // The size is passed as a difference because a QRect made from two corner points counts both:
    // corners 48 and 52 would give a width of 5, not 4.
    painter.drawEllipse(QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
    // Restoring here means the ticks below use the caller's pen and render hints, not the red of
    // the mark.
    painter.restore();

    if (!props.m_thickMarkVisible) return;
    const double first = props.m_minAngle * kKxBtnDegToRad;
    const double spacing = props.m_thickMarkDegre * kKxBtnDegToRad;
    // Widened to 64 bits before subtracting, so far-apart limits cannot overflow. Limits 30 and
    // 330 with spacing 30 give last = 10, hence 11 ticks, both ends included; a range of 3600 with
    // spacing 5 gives 720, cut to 360.
    const int64_t range = static_cast<int64_t>(props.m_maxAngle) - props.m_minAngle;
    // Tick positions repeat after at most 360 ticks (spacings are whole degrees): a wide range
    // draws each position once instead of looping for every turn.
    const int64_t last = std::min<int64_t>(range / props.m_thickMarkDegre, 360);
    // A mark that would run into the end labels' text is left out: the lowest ones ran into "Min"
    // and "Max".
    const std::vector<QRect> texts = LabelTexts();
    for (int64_t i = 0; i <= last; ++i) {
        const double at = static_cast<double>(i) * spacing + first;
        const QPoint inner = OnDial(c, r + 6, at), outer = OnDial(c, r + 10, at);
        // The outer end may lie left of or above the inner one, so the corners are put in order
        // before the overlap test.
        const QRect mark = QRect(inner, outer).normalized();
        if (std::none_of(texts.begin(), texts.end(),
                         [&](const QRect& text) { return text.intersects(mark); }))
            painter.drawLine(inner, outer);
    }
}

// Measures the words and not the label widgets, which each span half the control and would
// suppress far more marks. Blank labels block nothing.
std::vector<QRect> KxBtnCtrl::LabelTexts() const {
    std::vector<QRect> texts;
    for (const QLabel* label : {m_labelLeft, m_labelRight}) {
        if (!label || label->text().trimmed().isEmpty()) continue;
        QRect text = QFontMetrics(label->font()).boundingRect(label->text()).adjusted(-1, -1, 1, 1);
        // The labels centre their text, so centring the measured box on the label puts it where
        // the words appear. The one-pixel margin added above keeps marks from touching them.
        text.moveCenter(label->geometry().center());
        texts.push_back(text);
    }
    return texts;
}
