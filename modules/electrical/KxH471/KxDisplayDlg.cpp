/*
 * Lets the user step the display's settings with arrows and passes each change on at once. A step
 * moves a KxUpDown, whose report makes OnSpin write the new text into the box beside it. The box's
 * change signal then leads to OnEditChanged, which reads all the boxes, stores the one setting in
 * the display and, for a digit or the range, applies the preset. Fill runs the other way, from the
 * display to the controls, and m_filling keeps it from setting off that chain.
 */
#include "KxDisplayDlg.h"
#include "KxDisplay1.h"
#include "KxH471Ids.h"

#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxWindow.h"
#include "platform/resources.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Each setting's arrows, the box they step and their range.
struct Spin {
    int id;
    int buddy;
    int minimum;
    int maximum;
};
// A position means something different by row: for the function it is the letter's character code,
// 65 to 74, for a digit the digit itself, and for the range an index into kRanges. A new setting
// needs a row here, an entry in kEdits and a case in OnEditChanged.
constexpr Spin kSpins[] = {
    {IDC_FUNCTION_SPIN, IDC_FUNCTION, KxDisplay1::kFirstFunction, KxDisplay1::kLastFunction},
    {IDC_HUNDREDS_SPIN, IDC_HUNDREDS, 0, 9},
    {IDC_TENS_SPIN, IDC_TENS, 0, 9},
    {IDC_UNITS_SPIN, IDC_UNITS, 0, 9},
    {IDC_RANGE_SPIN, IDC_RANGE, 0, KxDisplay1::kRangeCount - 1},
};
constexpr int kEdits[] = {IDC_FUNCTION, IDC_HUNDREDS, IDC_TENS, IDC_UNITS, IDC_RANGE};

int RangeIndex(const std::string& range) {
    const auto& ranges = KxDisplay1::kRanges;
    const auto found = std::find_if(ranges.begin(), ranges.end(), [&](const char* r) { return range == r; });
    // "M" gives 5. An unknown text gives 0, which only places the arrows; the box still shows the
    // text as it is.
    return found == ranges.end() ? 0 : static_cast<int>(found - ranges.begin());
}

// A digit box holds one digit; anything else reads as 0.
int Digit(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit ? edit->text().toInt(&ok) : 0;
    // A number outside the range is clamped, so "12" gives 9 and "-3" gives 0; an empty or
    // non-numeric text gives 0.
    return ok ? std::clamp(value, 0, 9) : 0;
}

std::string Text(const QLineEdit* edit) {
    return edit ? edit->text().toStdString() : std::string();
}

} // namespace

KxUpDown::KxUpDown(QWidget* parent, int minimum, int maximum)
    : QWidget(parent), m_minimum(minimum), m_maximum(maximum), m_position(minimum) {
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    // While a button is held down, auto-repeat emits clicked again and again, so the setting keeps
    // stepping.
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    // The buttons refuse the focus so that it goes to this widget, whose keyPressEvent handles the
    // arrow keys.
    up->setFocusPolicy(Qt::NoFocus);
    down->setFocusPolicy(Qt::NoFocus);
    connect(up, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(down, &QToolButton::clicked, this, [this] { StepDown(); });
    m_up = up;
    m_down = down;
    setFocusPolicy(Qt::StrongFocus);
}

void KxUpDown::SetPosition(int position) {
    const int clamped = std::clamp(position, m_minimum, m_maximum);
    // There is no wrap-around: at 9 a step up asks for 10, is clamped back to 9 and reports
    // nothing.
    if (clamped == m_position) return;
    m_position = clamped;
    if (m_onMove) m_onMove(m_position);
}

void KxUpDown::SetPositionQuietly(int position) {
    // The clamping still applies, so a position out of range ends at the nearest limit.
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void KxUpDown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        StepUp();
    else if (event->key() == Qt::Key_Down)
        StepDown();
    else
        QWidget::keyPressEvent(event);
}

void KxUpDown::resizeEvent(QResizeEvent*) {
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

// Only a reference is kept, so the display must outlive the dialog; it does, as it owns it.
KxDisplayDlg::KxDisplayDlg(KxDisplay1& display) : QuorDlg(IDD_SETTINGS), m_display(display) {}

KxDisplayDlg::~KxDisplayDlg() = default;

void KxDisplayDlg::Open() {
    if (!IsWindow() && !Create(nullptr)) return;
    // The controls exist only after Create, and they are filled before the window appears. A
    // window already on screen is left as it is, since its boxes have been passing on their
    // changes.
    if (!isVisible()) Fill();
    ShowDialog();
    raise();
}

// The template's arrows are placeholders: each is replaced in place by working arrows.
BOOL KxDisplayDlg::OnInitDialog() {
    QuorDlg::OnInitDialog();
    for (const Spin& spin : kSpins) {
        QWidget* placeholder = GetDlgItem(spin.id);
        if (!placeholder) continue;
        auto* arrows = new KxUpDown(this, spin.minimum, spin.maximum);
        // The arrows begin at their box's right side: dialog units rounded to pixels may put the
        // two a pixel over each other.
        QRect place = placeholder->geometry();
        // QRect's right() is the last column inside the box, so 1 is added: a box at 10 with a
        // width of 20 ends at 29 and the arrows begin at 30. Their right edge stays where the
        // template put it.
        if (QWidget* box = GetDlgItem(spin.buddy)) place.setLeft(box->geometry().right() + 1);
        arrows->setGeometry(place);
        // The arrows take over the placeholder's id, by which GetSpin finds them later; the
        // placeholder is deleted once its geometry has been used.
        KxSetDlgCtrlID(arrows, spin.id);
        arrows->SetOnMove([this, id = spin.id](int position) { OnSpin(id, position); });
        delete placeholder;
        arrows->show();
    }
    // textChanged also fires when the program sets the text, and this is needed here: the boxes
    // change through setText in OnSpin.
    for (int id : kEdits)
        if (QLineEdit* edit = GetEdit(id))
            connect(edit, &QLineEdit::textChanged, this, [this, id] { OnEditChanged(id); });
    return TRUE;
}

void KxDisplayDlg::TranslateDialog() {
    KxDlg::TranslateDialog();
    std::string title;
    pf::LoadString(IDS_TITLE, title);
    setWindowTitle(QString::fromStdString(title));
}

KxUpDown* KxDisplayDlg::GetSpin(int id) const {
    // KxUpDown does not declare Q_OBJECT, so qobject_cast cannot be used on it. The result is null
    // while the placeholder is still in place.
    return dynamic_cast<KxUpDown*>(GetDlgItem(id));
}

QLineEdit* KxDisplayDlg::GetEdit(int id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

// The display may have changed since the window was last shown (a document read, an undo): the
// controls show what it holds now.
void KxDisplayDlg::Fill() {
    // Each setText below fires OnEditChanged at once. Without this flag a half-filled set of boxes
    // could be read back and written to the display.
    m_filling = true;
    m_function = m_display.GetFunction();
    m_range = m_display.GetRange();
    m_hundreds = m_display.GetHundreds();
    m_tens = m_display.GetTens();
    m_units = m_display.GetUnits();
    const std::pair<int, QString> texts[] = {
        {IDC_FUNCTION, QString::fromStdString(m_function)},
        {IDC_HUNDREDS, QString::number(m_hundreds)},
        {IDC_TENS, QString::number(m_tens)},
        {IDC_UNITS, QString::number(m_units)},
        {IDC_RANGE, QString::fromStdString(m_range)},
    };
    for (const auto& [id, text] : texts)
        if (QLineEdit* edit = GetEdit(id)) edit->setText(text);
    // A text that is not one character puts the arrows at "A"; a letter beyond "J" is clamped to
    // "J" when the position is set.
    const int function = m_function.size() == 1 ? m_function[0] : KxDisplay1::kFirstFunction;
    const std::pair<int, int> positions[] = {{IDC_FUNCTION_SPIN, function},
                                             {IDC_HUNDREDS_SPIN, m_hundreds},
                                             {IDC_TENS_SPIN, m_tens},
                                             {IDC_UNITS_SPIN, m_units},
                                             {IDC_RANGE_SPIN, RangeIndex(m_range)}};
    for (const auto& [id, position] : positions)
        if (KxUpDown* spin = GetSpin(id)) spin->SetPositionQuietly(position);
    m_filling = false;
}

void KxDisplayDlg::ReadControls() {
    m_function = Text(GetEdit(IDC_FUNCTION));
    m_hundreds = Digit(GetEdit(IDC_HUNDREDS));
    m_tens = Digit(GetEdit(IDC_TENS));
    m_units = Digit(GetEdit(IDC_UNITS));
    m_range = Text(GetEdit(IDC_RANGE));
}

// Every setting, the function letter too, is kept with the bench: each change marks it changed.
void KxDisplayDlg::OnEditChanged(int id) {
    if (m_filling || !isVisible()) return;
    // All the boxes are read, not just the changed one, because Apply builds the preset from the
    // three digits together.
    ReadControls();
    switch (id) {
    case IDC_FUNCTION:
        m_display.SetFunction(m_function);
        KxBenchChanged();
        return;
    case IDC_HUNDREDS:
        m_display.SetHundreds(m_hundreds);
        break;
    case IDC_TENS:
        m_display.SetTens(m_tens);
        break;
    case IDC_UNITS:
        m_display.SetUnits(m_units);
        break;
    case IDC_RANGE:
        m_display.SetRange(m_range);
        // The display formats by this flag, so it changes along with the range and before Apply
        // tells the logic of new settings. The three names must match those GetModeCode uses for
        // the divisor.
        m_display.SetDecimal(m_range == "S-1" || m_range == "M-1" || m_range == "H-1");
        break;
    default:
        return;
    }
    Apply();
    KxBenchChanged();
}

// The arrows show their position in their box: a letter, a digit or a range's text.
void KxDisplayDlg::OnSpin(int id, int position) {
    if (m_filling || !isVisible()) return;
    const auto spin =
        std::find_if(std::begin(kSpins), std::end(kSpins), [id](const Spin& s) { return s.id == id; });
    if (spin == std::end(kSpins)) return;
    QLineEdit* edit = GetEdit(spin->buddy);
    if (!edit) return;
    // Position 67 becomes "C". The arrows clamp their position, so the range index below stays
    // inside kRanges. Setting the text is all that is done here; the box's signal stores the
    // value.
    if (id == IDC_FUNCTION_SPIN)
        edit->setText(QString(QChar(position)));
    else if (id == IDC_RANGE_SPIN)
        edit->setText(QString::fromLatin1(KxDisplay1::kRanges[static_cast<size_t>(position)]));
    else
        edit->setText(QString::number(position));
}

void KxDisplayDlg::Apply() {
    // Digits 3, 7 and 5 give 5 + 70 + 300 = 375; the highest is 999. The decimal ranges use the
    // same whole number.
    m_preset = static_cast<std::uint32_t>(m_units + 10 * m_tens + 100 * m_hundreds);
    m_display.SetPreset(m_preset);
    m_display.SetSettingsChanged(true);
}
