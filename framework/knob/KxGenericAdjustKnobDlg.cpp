#include "framework/knob/KxGenericAdjustKnobDlg.h"
#include "framework/core/KxUnknownFormat.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxSmallWindow.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxStoredNumber.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"
#include "framework/knob/KxTypedSetting.h"
#include "platform/changecount.h"
#include "platform/exceptions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// What a window manager's title bar keeps beside the caption, in title-bar heights: the window's
// icon, up to three buttons (a maximise button shown disabled among them), the spacing and the room
// a title font wider than the program's takes.
constexpr int kTitleBarButtons = 6;
// A long instance name widens the window to this part of the screen's width at most.
constexpr int kWidestScreenPart = 4;

constexpr int32_t kArchiveVersion = 3;
constexpr int32_t kArchiveVersionWithVisibleFlag = 2;
constexpr int32_t kArchiveVersionPlacementOnly = 1;
constexpr int32_t kPlacementVersion = 1;
constexpr RECT kFallbackNormal{200, 200, 300, 370};
// How long a typed setting may grow, its unit included: "100.5 %" and "3450.75 kPa" fit.
constexpr int kPercentTextLimit = 7;
constexpr int kPressureTextLimit = 11;

struct PressureUnit {
    double factor; // display units per psi
    const char* suffix;
};

PressureUnit UnitOf(int units) {
    return units == 0 ? PressureUnit{KxGenericAdjustKnobDlg::kKpaPerPsi, " kPa"} : PressureUnit{1.0, " psi"};
}

std::string Whole(double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

// A pressure typed as a whole unit comes back from the knob's single-precision position a hair below
// it; the shown figure must not fall to the unit under it.
constexpr double kShownSlack = 1e-3;

// Left and top edges inside, right and bottom edges outside.
bool Contains(const QRect& area, LONG x, LONG y) {
    return x >= area.left() && x < area.left() + area.width() && y >= area.top() &&
           y < area.top() + area.height();
}

} // namespace

KxGenericAdjustKnobDlg::KxGenericAdjustKnobDlg(UINT templateId, QWidget* parent, int rowCount)
    : QuorDlg(templateId, parent), m_rows(new KxKnobRow[std::max(rowCount, 1)]),
      m_rowCount(std::max(rowCount, 1)) {}

KxGenericAdjustKnobDlg::~KxGenericAdjustKnobDlg() {
    for (int i = 0; i < m_rowCount; ++i)
        if (m_rows[i].m_edit) m_rows[i].m_edit->removeEventFilter(this);
}

KxKnobRow* KxGenericAdjustKnobDlg::GetRow(int row) const {
    return row >= 0 && row < m_rowCount ? &m_rows[row] : nullptr;
}

void KxGenericAdjustKnobDlg::SetUnits(int units) {
    m_units = units;
    UpdateAllEditTexts();
}

BOOL KxGenericAdjustKnobDlg::OnInitDialog() {
    DoDataExchange();
    KxDlg::OnInitDialog();
    for (int i = 0; i < m_rowCount; ++i)
        InitRow(i);
    TranslateDialog();
    return TRUE;
}

void KxGenericAdjustKnobDlg::InitRow(int index) {
    KxKnobRow& row = m_rows[index];
    row.m_busy = 0;
    row.m_knob.SetAngleRange(row.m_minAngle, row.m_maxAngle);
    row.m_knob.SetInvert(row.m_invertProperty);
    row.m_knob.SetThickMarkDegre(static_cast<short>(row.m_tickDegrees));
    row.m_knob.SetFineStep(
        static_cast<short>((row.m_maxAngle - row.m_minAngle) / 100 * row.m_fineStepFactor));
    SetValue(row.m_value.GetValue(), index);
    if (row.m_edit) row.m_edit->setText(QString::fromStdString(Whole(GetPercent(index)) + "%"));
}

void KxGenericAdjustKnobDlg::BindRow(int index, int editId, int knobId) {
    KxKnobRow* row = GetRow(index);
    if (!row) return;
    row->m_edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    if (row->m_edit) {
        // The template's number style would refuse a unit; the length is checked key by key
        // (RefusesKey), as a length limit would cut the texts set here.
        row->m_edit->setValidator(nullptr);
        row->m_edit->installEventFilter(this);
    }
    pf::DialogTemplate dialog;
    if (!KxLoadDialogTemplate(m_templateId, dialog)) return;
    const auto control = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                      [knobId](const pf::DialogControl& c) { return c.id == knobId; });
    if (control == dialog.controls.end()) return;
    if (!row->m_knob.CreateFromTemplate(GetDlgItem(knobId), control->data)) return;
    // The dialog shows the row's setting: its Max mark goes where the setting grows. Before the
    // dialog first shows, when the control makes its marks.
    if (row->m_inverted) row->m_knob.SwapFineTexts();
    // The knob moves only at the user's hand: its dial or its arrows.
    row->m_knob.SetOnMove([this, index] {
        const double before = GetPercent(index);
        RefreshValue(m_rows[index]);
        OnKnobChanged(index);
        if (GetPercent(index) != before) KxBenchChanged();
    });
}

BOOL KxGenericAdjustKnobDlg::ShowDialog() {
    const BOOL shown = QuorDlg::ShowDialog();
    for (int i = 0; i < m_rowCount; ++i) {
        KxKnobRow& row = m_rows[i];
        if (!row.m_knob.IsWindow()) continue;
        row.m_busy = 1;
        row.m_knob.GetWidget()->setFocus();
        row.m_busy = 0;
    }
    return shown;
}

double KxGenericAdjustKnobDlg::GetPercent(int index) const {
    const KxKnobRow* row = GetRow(index);
    return row ? row->m_value.GetValue() : 0.0;
}

double KxGenericAdjustKnobDlg::GetValue(int row) const {
    return std::clamp(GetPercent(row) / 100.0, 0.0, 1.0);
}

double KxGenericAdjustKnobDlg::GetScaledValue(int index) const {
    const KxKnobRow* row = GetRow(index);
    if (!row) return 0.0;
    return GetValue(index) * (row->m_maxAngle - row->m_minAngle) / 360.0;
}

namespace {

// Valves answer line states from their settings: a changed setting counts as a shared change.
void StoreSetting(KxCriticalVariable<double>& setting, double percent) {
    if (setting.GetValue() == percent) return;
    setting.SetValue(percent);
    pf::CountSharedChange();
}

} // namespace

void KxGenericAdjustKnobDlg::SetValue(double percent, int index) {
    KxKnobRow* row = GetRow(index);
    if (!row || !std::isfinite(percent)) return;
    if (!row->m_knob.IsWindow()) {
        StoreSetting(row->m_value, percent);
        return;
    }
    row->m_knob.SetValue(static_cast<float>(row->m_inverted ? 100.0 - percent : percent));
    RefreshValue(*row);
}

void KxGenericAdjustKnobDlg::RefreshValue(KxKnobRow& row) {
    if (!row.m_knob.IsWindow()) return;
    const double position = row.m_knob.GetValue();
    StoreSetting(row.m_value, row.m_inverted ? 100.0 - position : position);
}

void KxGenericAdjustKnobDlg::SetRowTitleId(int index, int id) {
    if (KxKnobRow* row = GetRow(index)) row->m_titleId = id;
}

void KxGenericAdjustKnobDlg::SetRowRange(double minimum, double maximum, int index) {
    KxKnobRow* row = GetRow(index);
    if (!row) return;
    row->m_min = minimum;
    row->m_max = maximum;
}

void KxGenericAdjustKnobDlg::SetRowInvert(int index, int invert) {
    if (KxKnobRow* row = GetRow(index)) row->m_invertProperty = invert;
}

std::string KxGenericAdjustKnobDlg::ShownText(const KxKnobRow& row, double fraction) const {
    const double v = row.m_min + fraction * (row.m_max - row.m_min);
    if (row.m_kind == kKnobPercentRow) return Whole(v + 0.5) + "%";
    const PressureUnit unit = UnitOf(m_units);
    return Whole(v * unit.factor + kShownSlack) + unit.suffix;
}

void KxGenericAdjustKnobDlg::UpdateEditText(int index) {
    KxKnobRow* row = GetRow(index);
    if (!row || !row->m_edit) return;
    if (row->m_kind != kKnobPercentRow && row->m_kind != kKnobPressureRow) return;
    row->m_edit->setText(QString::fromStdString(ShownText(*row, GetValue(index))));
}

void KxGenericAdjustKnobDlg::UpdateAllEditTexts() {
    for (int i = 0; i < m_rowCount; ++i)
        UpdateEditText(i);
}

void KxGenericAdjustKnobDlg::OnKnobChanged(int index) {
    KxKnobRow* row = GetRow(index);
    if (!row) return;
    row->m_busy = 1;
    int state = index;
    GetKnobState(state);
    if (state == 1) UpdateEditText(index);
    row->m_busy = 0;
}

// The box then shows the setting the typed value became, as the knob shows it: what the equipment acts
// on.
void KxGenericAdjustKnobDlg::OnEditChanged(int index) {
    KxKnobRow* row = GetRow(index);
    if (!row || row->m_busy || !row->m_edit) return;
    if (row->m_kind != kKnobPercentRow && row->m_kind != kKnobPressureRow) return;
    QLineEdit* edit = row->m_edit;
    const std::string typed = edit->text().toStdString();
    // A box that shows the setting already is left alone: its figure, cut to a whole unit, would move
    // the knob to the bottom of that unit. A percentage row also compares the whole percent below the
    // knob, as it always has.
    if (typed == ShownText(*row, GetValue(index))) return;
    const double before = std::trunc(GetPercent(index));
    if (row->m_kind == kKnobPercentRow && typed == ShownText(*row, before / 100.0)) return;
    const std::optional<double> percent = TypedSetting(index, typed);
    if (!percent) return RefuseTyped(index, typed);
    const int selectionStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int selectionLength = static_cast<int>(edit->selectedText().size());
    edit->setText(QString::fromStdString(ShownText(*row, *percent / 100.0)));
    const int length = static_cast<int>(edit->text().size());
    if (selectionLength > 0)
        edit->setSelection(std::min(selectionStart, length), selectionLength);
    else
        edit->setCursorPosition(std::min(selectionStart, length));
}

// A percentage row takes a number or a percentage; a pressure row a number in the units it shows, or
// a pressure in psi, kPa or bar. A setting that moved marks the bench.
std::optional<double> KxGenericAdjustKnobDlg::TypedSetting(int index, const std::string& text) {
    const std::optional<KxTypedSetting> typed = KxParseTypedSetting(text);
    if (!typed) return std::nullopt;
    const bool percentRow = m_rows[index].m_kind == kKnobPercentRow;
    const bool percentUnit = typed->unit == KxTypedUnit::percent;
    if (typed->unit != KxTypedUnit::none && percentRow != percentUnit) return std::nullopt;
    const double setting = GetPercent(index);
    const double percent =
        percentRow ? TypedPercent(index, typed->number) : TypedPressure(index, PressureInPsi(*typed));
    if (GetPercent(index) != setting) KxBenchChanged();
    return percent;
}

// A number in the units the box shows is cut to the whole unit the box shows; one in other units is
// converted as it stands.
double KxGenericAdjustKnobDlg::PressureInPsi(const KxTypedSetting& typed) const {
    const PressureUnit shown = UnitOf(m_units);
    switch (typed.unit) {
    case KxTypedUnit::psi:
        return shown.factor == 1.0 ? std::trunc(typed.number) : typed.number;
    case KxTypedUnit::kPa:
        return shown.factor == 1.0 ? typed.number / kKpaPerPsi : std::trunc(typed.number) / kKpaPerPsi;
    case KxTypedUnit::bar:
        return typed.number * kKpaPerBar / kKpaPerPsi;
    default:
        return std::trunc(typed.number) / shown.factor;
    }
}

// The box goes back to the setting, which stays, and a message over the window says what the box
// takes. The message waits beside the window rather than holding the program inside the box's
// focus change.
void KxGenericAdjustKnobDlg::RefuseTyped(int index, const std::string& typed) {
    KxKnobRow& row = m_rows[index];
    row.m_edit->setText(QString::fromStdString(ShownText(row, GetValue(index))));
    row.m_edit->setModified(false);
    const bool percentRow = row.m_kind == kKnobPercentRow;
    QString text = QString::fromStdString(KxLoadText(percentRow ? IDS_KX_SETTING_PERCENT : IDS_KX_SETTING_PRESSURE))
                       .arg(QString::fromStdString(typed));
    if (!percentRow) text = text.arg(QString::fromStdString(UnitOf(m_units).suffix).trimmed());
    QWidget* over = isVisible() ? this : KxGetMainWnd();
    std::unique_ptr<QMessageBox> box = KxMakeMessageBox(over, windowTitle(), text, QMessageBox::Information);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    box.release()->open();
}

// The typed number, limited to the range from minimum to maximum, maps over it as the edit text
// shows the setting, then is cut to a whole percent; the same whole percent leaves the knob where it
// stands.
double KxGenericAdjustKnobDlg::TypedPercent(int index, double typed) {
    const KxKnobRow& row = m_rows[index];
    double n = typed;
    if (n > row.m_max)
        n = row.m_max;
    else if (n < row.m_min)
        n = row.m_min;
    const double range = row.m_max - row.m_min;
    const double current = std::trunc(GetPercent(index));
    if (range == 0.0) return current;
    const double percent = std::trunc((n - row.m_min) * 100.0 / range);
    if (percent != current) SetValue(percent, index);
    return percent;
}

// A pressure (psi) is taken as typed, limited to the range: a whole percent of the travel would turn
// 3450 kPa into 3417 kPa on a 172..3450 kPa row.
double KxGenericAdjustKnobDlg::TypedPressure(int index, double psi) {
    const KxKnobRow& row = m_rows[index];
    const double range = row.m_max - row.m_min;
    if (range <= 0.0) return GetPercent(index);
    const double percent = (std::clamp(psi, row.m_min, row.m_max) - row.m_min) * 100.0 / range;
    SetValue(percent, index);
    return percent;
}

bool KxGenericAdjustKnobDlg::RefusesKey(const KxKnobRow& row, const QKeyEvent& key) const {
    const QString typed = key.text();
    if (typed.isEmpty() || !typed.front().isPrint()) return false;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int limit = row.m_kind == kKnobPercentRow ? kPercentTextLimit : kPressureTextLimit;
    return row.m_edit->text().size() - row.m_edit->selectedText().size() >= limit;
}

int KxGenericAdjustKnobDlg::RowOfEdit(const QObject* edit) const {
    for (int i = 0; i < m_rowCount; ++i)
        if (m_rows[i].m_edit && m_rows[i].m_edit.data() == edit) return i;
    return -1;
}

bool KxGenericAdjustKnobDlg::eventFilter(QObject* watched, QEvent* event) {
    const int index = RowOfEdit(watched);
    if (index < 0) return QuorDlg::eventFilter(watched, event);
    AFX_MANAGE_STATE(m_module);
    if (event->type() == QEvent::FocusOut) OnEditChanged(index);
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Return reads the box as leaving it does; the key then goes on as before.
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) OnEditChanged(index);
        return RefusesKey(m_rows[index], key);
    }
    return false;
}

// A value typed and not yet read when the dialog goes (Escape, its close button, a hide request) is
// read now, so closing never loses it; a box the dialog itself last wrote is not read again, which
// would round the knob's position to the whole percent it shows.
void KxGenericAdjustKnobDlg::hideEvent(QHideEvent* event) {
    AFX_MANAGE_STATE(m_module);
    for (int i = 0; i < m_rowCount; ++i)
        if (m_rows[i].m_edit && m_rows[i].m_edit->isModified()) OnEditChanged(i);
    QuorDlg::hideEvent(event);
}

void KxGenericAdjustKnobDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != RegisterWindowMessageA("KX_WNDSHOW")) return QuorDlg::OnMessage(message, wParam, lParam);
    setVisible(wParam != SW_HIDE);
}

void KxGenericAdjustKnobDlg::SetPlacement(Placement placement) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect();
    const RECT& r = placement.normal;
    if (!Contains(desktop, r.left, r.top) || !Contains(desktop, r.right, r.top) ||
        !Contains(desktop, r.left, r.bottom) || !Contains(desktop, r.right, r.bottom))
        placement.normal = kFallbackNormal;
    m_nShowCmd = placement.showCmd;
    SetWindowPlacement(placement);
}

KxDlg::Placement KxGenericAdjustKnobDlg::ReadPlacement(pf::Archive& archive) {
    Placement p;
    archive >> p.flags >> p.showCmd >> p.minPosition.x >> p.minPosition.y >> p.maxPosition.x >>
        p.maxPosition.y >> p.normal.left >> p.normal.top >> p.normal.right >> p.normal.bottom;
    return p;
}

void KxGenericAdjustKnobDlg::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        KxDlg::Serialize(archive);
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version == kArchiveVersion) return KxDlg::Serialize(archive);
    if (version == kArchiveVersionWithVisibleFlag) return LoadVersion2(archive);
    if (version != kArchiveVersionPlacementOnly) throw pf::ArchiveException(pf::ArchiveException::badSchema);
    // The whole record is read before the window changes, so a short record changes nothing.
    const Placement placement = ReadPlacement(archive);
    if (!IsWindow() && !Create(m_pParentWnd)) return;
    SetPlacement(placement);
    m_nShowCmd = SW_SHOW;
    show();
}

void KxGenericAdjustKnobDlg::LoadVersion2(pf::Archive& archive) {
    KxDlg::Serialize(archive);
    double visible = 0.0;
    archive >> visible;
    std::string name;
    if (visible == 0.0) {
        archive >> name;
        return;
    }
    const Placement placement = ReadPlacement(archive);
    archive >> name;
    if (!IsWindow() && !Create(m_pParentWnd)) return;
    SetPlacement(placement);
    m_name = name;
    TranslateDialog();
}

void KxGenericAdjustKnobDlg::SerializePlacement(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kPlacementVersion);
        QuorDlg::SerializePlacement(archive, true);
        archive.WriteInt(m_rowCount);
        for (int i = 0; i < m_rowCount; ++i)
            archive.WriteDouble(GetPercent(i));
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kPlacementVersion) throw kUnknownFormat;
    QuorDlg::SerializePlacement(archive, false);
    int32_t count = 0;
    archive.ReadInt(count);
    // Every stored value is read, so what follows stays in step; those beyond the rows are dropped.
    for (int32_t i = 0; i < count; ++i) {
        double percent = 0.0;
        archive.ReadDouble(percent);
        if (i < m_rowCount) SetValue(KxCheckedSetting(percent, 0.0, 100.0), i);
    }
}

// A window manager shows the caption only as wide as the window, which the layout makes narrow: the
// title would be cut to its first letters. The window grows to hold its caption beside the title bar's
// buttons, its contents centred as laid out. Without a window manager there is no title bar to hold.
void KxGenericAdjustKnobDlg::WidenForCaption() {
    const QWidget* main = KxGetMainWnd();
    // An offscreen screen makes up frames that no one draws.
    if (!main || main == this || QGuiApplication::platformName() == "offscreen") return;
    const int bar = main->geometry().top() - main->frameGeometry().top();
    if (bar <= 0) return;
    QFont font = QApplication::font();
    font.setBold(true);
    const QScreen* screen = main->screen();
    const int widest = screen ? screen->availableGeometry().width() / kWidestScreenPart : width();
    const int wanted =
        std::min(QFontMetrics(font).horizontalAdvance(windowTitle()) + kTitleBarButtons * bar, widest);
    if (wanted <= width()) return;
    const int shift = (wanted - width()) / 2;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(shift, 0));
    if (minimumWidth() == maximumWidth())
        setFixedWidth(wanted);
    else
        setMinimumWidth(wanted);
    resize(wanted, height());
}
