/*
 * Shows a knob control's properties in a dialog laid out from a dialog resource and writes the
 * user's edits back through the control's COM interface. One table ties a field to its property,
 * its kind and its accepted range, and drives both loading and applying. Loading also records what
 * each field shows. On OK the fields are all checked before anything is written, and then the ones
 * whose display changed are sent, so a refused entry leaves the control untouched.
 */
#include "controls/knob/KxBtnPropPage.h"

#include "controls/knob/KxBtnIds.h"
#include "platform/modulestate.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

namespace {
// Decides how a field is read and which widget class it is cast to. The dialog resource has to
// agree: an auto checkbox for Check, a combo box for DragList and an edit box for the rest.
enum class Kind { Check, Integer, Real, Text, DragList };

// One row per property on the page. The limits are used for Integer fields alone; the other kinds
// leave them at zero.
struct PageField {
    int controlId;
    LONG dispId;
    Kind kind;
    int64_t low = 0; // accepted range of an integer field
    int64_t high = 0;
};

// Held in 64 bits, as is the number typed, so an entry such as 3000000000 is read correctly and
// then refused instead of wrapping.
constexpr int64_t kLongMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kShortMin = std::numeric_limits<int16_t>::min();
constexpr int64_t kShortMax = std::numeric_limits<int16_t>::max();

// In the page's exchange order: the first refused field is the one reported.
const PageField kFields[] = {
    {IDC_THICKMARKVISIBLE, DISPID_KXBTN_THICKMARKVISIBLE, Kind::Check},
    {IDC_MAXANGLE, DISPID_KXBTN_MAXANGLE, Kind::Integer, kLongMin, kLongMax},
    {IDC_MINANGLE, DISPID_KXBTN_MINANGLE, Kind::Integer, kLongMin, kLongMax},
    {IDC_THICKMARKDEGRE, DISPID_KXBTN_THICKMARKDEGRE, Kind::Integer, kShortMin, kShortMax},
    {IDC_FINESTEP, DISPID_KXBTN_FINESTEP, Kind::Integer, kShortMin, kShortMax},
    {IDC_FINEVISIBLE, DISPID_KXBTN_FINEVISIBLE, Kind::Check},
    {IDC_TXTFINELEFT, DISPID_KXBTN_TXTFINELEFT, Kind::Text},
    {IDC_TXTFINERIGHT, DISPID_KXBTN_TXTFINERIGHT, Kind::Text},
    {IDC_DRAGTYPE, DISPID_KXBTN_DRAGTYPE, Kind::DragList},
    {IDC_PRECISION, DISPID_KXBTN_PRECISION, Kind::Integer, 1, 32000},
    {IDC_RAYON, DISPID_KXBTN_RAYON, Kind::Integer, 1, 32000},
    {IDC_POSITION, DISPID_KXBTN_POSITION, Kind::Integer, -32000, 32000},
    {IDC_DRAWBACKGROUND, DISPID_KXBTN_DRAWBACKGROUND, Kind::Check},
    {IDC_FINESTEPFLOAT, DISPID_KXBTN_FINESTEPFLOAT, Kind::Real},
    {IDC_DRAWATTOP, DISPID_KXBTN_DRAWATTOP, Kind::Check},
    {IDC_MAXTHICK, DISPID_KXBTN_MAXTHICK, Kind::Integer, -1, 360},
    {IDC_MINTHICK, DISPID_KXBTN_MINTHICK, Kind::Integer, -1, 360},
    {IDC_INVERT, DISPID_KXBTN_INVERT, Kind::Check},
};

// These are the stored property values, compared letter for letter by the model, and not mere
// captions: translating them would stop the knob from dragging.
const char* const kDragTypes[] = {"Direct", "Proportional", "Step"};

using FieldValue = std::variant<std::monostate, bool, LONG, float, std::string>;

QWidget* MakeWidget(const pf::DialogControl& control, QWidget* parent) {
    const QString text = QString::fromStdString(control.text);
    // The class name is tested first; what is neither an edit box, a combo box nor an auto
    // checkbox becomes a plain label. The parent widget owns the result.
    if (control.className == "Edit") return new QLineEdit(parent);
    if (control.className == "ComboBox") return new QComboBox(parent);
    if (control.kind == "AUTOCHECKBOX") return new QCheckBox(text, parent);
    return new QLabel(text, parent);
}

// The field's value, or a monostate when it is refused.
FieldValue ReadField(const PageField& entry, QWidget* widget) {
    switch (entry.kind) {
    case Kind::Check:
        return static_cast<QCheckBox*>(widget)->isChecked();
    case Kind::Text:
        return static_cast<QLineEdit*>(widget)->text().toStdString();
    case Kind::DragList: {
        const auto* list = static_cast<QComboBox*>(widget);
        // No choice gives a monostate, which Apply accepts for this kind, unlike for the others.
        if (list->currentIndex() < 0) return {};
        return list->currentText().toStdString();
    }
    case Kind::Integer: {
        bool ok = false;
        const qlonglong value = static_cast<QLineEdit*>(widget)->text().trimmed().toLongLong(&ok);
        // The cast to LONG comes after this test, so it cannot lose digits. In a 16-bit field,
        // 40000 is refused here because it exceeds 32767.
        if (!ok || value < entry.low || value > entry.high) return {};
        return static_cast<LONG>(value);
    }
    case Kind::Real: {
        bool ok = false;
        const float value = static_cast<QLineEdit*>(widget)->text().trimmed().toFloat(&ok);
        // Qt also reads "inf" and "nan" as numbers, so a successful conversion is not enough.
        if (!ok || !std::isfinite(value)) return {};
        return value;
    }
    }
    return {};
}

// What a field shows, to tell the fields the user edited from those left as the control gave them.
QString FieldState(QWidget* widget) {
    // Comparing the display, not the value, matters for real numbers: 0.1234567 is shown with six
    // digits as 0.123457, and reading that back would look like an edit and lose precision.
    if (auto* check = qobject_cast<QCheckBox*>(widget)) return check->isChecked() ? "1" : "0";
    if (auto* list = qobject_cast<QComboBox*>(widget)) return QString::number(list->currentIndex());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    return {};
}

QString RefusalMessage(const PageField& entry) {
    // The number message takes no arguments, while the integer message is filled with the row's
    // lower and upper limits, in that order.
    if (entry.kind == Kind::Real)
        return QString::fromStdString(pf::LoadText(*AfxGetStaticModuleState(), IDS_PPG_NUMBER));
    return QString::fromStdString(pf::LoadText(*AfxGetStaticModuleState(), IDS_PPG_INTEGER_RANGE))
        .arg(entry.low)
        .arg(entry.high);
}

HRESULT WriteField(IKxBtn* control, LONG dispId, const FieldValue& value) {
    // The type held in the variant selects the setter, so ReadField has to return the type the
    // control keeps for that property; the model answers a type mismatch otherwise.
    if (const auto* flag = std::get_if<bool>(&value)) return control->SetBool(dispId, *flag ? TRUE : FALSE);
    if (const auto* number = std::get_if<LONG>(&value)) return control->SetLong(dispId, *number);
    if (const auto* real = std::get_if<float>(&value)) return control->SetFloat(dispId, *real);
    if (const auto* text = std::get_if<std::string>(&value)) return control->SetString(dispId, text->c_str());
    return S_OK; // a drag-type list without a choice leaves the property alone
}
} // namespace

KxBtnPropPage::KxBtnPropPage(IKxBtn* control, QWidget* parent) : QDialog(parent), m_control(control) {
    // Held until the destructor, so the control outlasts the dialog. The pointer must not be null.
    m_control->AddRef();
    setWindowTitle(QString::fromStdString(pf::LoadText(*AfxGetStaticModuleState(), IDS_KXBTN_PPG_CAPTION)));
    // The fields must exist before they are filled, as loading finds them by control id and passes
    // over those that are absent.
    BuildFromTemplate();
    LoadFromControl();
}

KxBtnPropPage::~KxBtnPropPage() {
    m_control->Release();
}

QWidget* KxBtnPropPage::Field(int controlId) const {
    const auto found = m_fields.find(controlId);
    // Null for an id the dialog resource did not supply; the loops over the table skip such a
    // field.
    return found == m_fields.end() ? nullptr : found->second;
}

// Dialog units become pixels through the page font's average character size, as dialogs are laid out.
void KxBtnPropPage::BuildFromTemplate() {
    pf::DialogTemplate page;
    auto* area = new QWidget(this);
    if (pf::LoadDialogTemplate(*AfxGetStaticModuleState(), IDD_PROPPAGE_KXBTN, page)) {
        const QFontMetrics metrics(font());
        const int unitX = metrics.averageCharWidth();
        const int unitY = metrics.height();
        // Four horizontal units make one average character width and eight vertical units one
        // character height. Multiplying first keeps the fraction: 10 units at a width of 7 give 70
        // / 4 = 17, where dividing first would give 14.
        auto px = [&](int du, int unit, int per) { return du * unit / per; };
        area->setFixedSize(px(page.cx, unitX, 4), px(page.cy, unitY, 8));
        for (const pf::DialogControl& control : page.controls) {
            QWidget* widget = MakeWidget(control, area);
            // A combo box's height in a dialog resource includes its dropped-down list, so the
            // closed box gets a fixed height of 12 units instead.
            const int height = control.className == "ComboBox" ? 12 : control.cy;
            widget->setGeometry(px(control.x, unitX, 4), px(control.y, unitY, 8), px(control.cx, unitX, 4),
                                px(height, unitY, 8));
            // Controls without a positive id, such as fixed captions, are shown but cannot be
            // looked up.
            if (control.id > 0) m_fields[control.id] = widget;
        }
    }
    // Filled before the properties are loaded, because loading selects the entry by its text.
    if (auto* list = qobject_cast<QComboBox*>(Field(IDC_DRAGTYPE)))
        for (const char* type : kDragTypes)
            list->addItem(type);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &KxBtnPropPage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KxBtnPropPage::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addWidget(buttons);
}

void KxBtnPropPage::LoadFromControl() {
    for (const PageField& entry : kFields) {
        QWidget* widget = Field(entry.controlId);
        if (!widget) continue;
        switch (entry.kind) {
        case Kind::Check: {
            BOOL value = FALSE;
            m_control->GetBool(entry.dispId, &value);
            static_cast<QCheckBox*>(widget)->setChecked(value != FALSE);
            break;
        }
        case Kind::Integer: {
            LONG value = 0;
            m_control->GetLong(entry.dispId, &value);
            static_cast<QLineEdit*>(widget)->setText(QString::number(value));
            break;
        }
        case Kind::Real: {
            float value = 0;
            m_control->GetFloat(entry.dispId, &value);
            static_cast<QLineEdit*>(widget)->setText(QString::number(value));
            break;
        }
        case Kind::Text:
        case Kind::DragList: {
            BSTR value = nullptr;
            m_control->GetString(entry.dispId, &value);
            // The text is copied before the string is freed. SysFreeString accepts null, so a
            // failed read needs no case of its own.
            const QString text = QString::fromUtf8(value ? value : "");
            SysFreeString(value);
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(text);
            // A drag type not in the list gives index −1 and leaves the list without a choice.
            // Unless the user picks one, the state stays −1 and the property is not overwritten.
            if (auto* list = qobject_cast<QComboBox*>(widget)) list->setCurrentIndex(list->findText(text));
            break;
        }
        }
        // Taken from the widget after filling, so it includes any rounding or missing choice in
        // the display.
        m_shown[entry.controlId] = FieldState(widget);
    }
}

bool KxBtnPropPage::Apply(QString& message, QWidget*& field) {
    std::vector<std::pair<LONG, FieldValue>> changed;
    LONG minAngle = 0;
    LONG maxAngle = 0;
    LONG tickSpacing = 0;
    bool rangeChanged = false;
    for (const PageField& entry : kFields) {
        QWidget* widget = Field(entry.controlId);
        if (!widget) continue;
        // Fields are checked even when they were not edited, and edits are only collected in this
        // loop; the writing starts after the last check.
        FieldValue value = ReadField(entry, widget);
        if (std::holds_alternative<std::monostate>(value) && entry.kind != Kind::DragList) {
            message = RefusalMessage(entry);
            field = widget;
            return false;
        }
        const bool edited = FieldState(widget) != m_shown[entry.controlId];
        const bool isRange = entry.dispId == DISPID_KXBTN_MINANGLE || entry.dispId == DISPID_KXBTN_MAXANGLE;
        // Both ends are kept whether edited or not, because SetAngleRange needs the pair: with
        // 30..330 and only the maximum changed to 300, it is given 30 and 300.
        if (entry.dispId == DISPID_KXBTN_MINANGLE) minAngle = std::get<LONG>(value);
        if (entry.dispId == DISPID_KXBTN_MAXANGLE) maxAngle = std::get<LONG>(value);
        if (entry.dispId == DISPID_KXBTN_THICKMARKDEGRE) tickSpacing = std::get<LONG>(value);
        rangeChanged = rangeChanged || (isRange && edited);
        // The ends are left out of this list, as writing them singly could meet an intermediate
        // range that is refused.
        if (edited && !isRange) changed.emplace_back(entry.dispId, std::move(value));
    }
    // The knob's arithmetic divides by the angle range and the tick spacing.
    if (minAngle == maxAngle) {
        message = QString::fromStdString(pf::LoadText(*AfxGetStaticModuleState(), IDS_PPG_ANGLE_RANGE));
        field = Field(IDC_MAXANGLE);
        return false;
    }
    if (tickSpacing == 0) {
        message = QString::fromStdString(pf::LoadText(*AfxGetStaticModuleState(), IDS_PPG_TICK_SPACING));
        field = Field(IDC_THICKMARKDEGRE);
        return false;
    }
    // Only what the user edited is written: a range written again would move the knob to MinAngle.
    if (rangeChanged && FAILED(m_control->SetAngleRange(minAngle, maxAngle))) return false;
    // Written in table order, which matters for the fine step: setting the whole-number step also
    // overwrites the float step, so an edited float step has to follow it. A failure stops the
    // loop, and the writes before it stay in force.
    for (const auto& [dispId, value] : changed)
        if (FAILED(WriteField(m_control, dispId, value))) return false;
    return true;
}

void KxBtnPropPage::accept() {
    QString message;
    QWidget* field = nullptr;
    // The dialog closes only when the edits have all been written.
    if (Apply(message, field)) return QDialog::accept();
    // An empty message means that the control, not the page, refused a write; the dialog then
    // stays open without a warning.
    if (message.isEmpty()) return;
    QMessageBox::warning(this, windowTitle(), message);
    // Focus is set after the warning has closed, since the message box holds it until then.
    if (field) field->setFocus();
}
