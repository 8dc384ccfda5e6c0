/*
 * Runs the setting dialog for one knob, whose edit box shows the setting or, in variable mode with
 * the check box clear, a fixed text. TranslateDialog is the central step: it lays the window out
 * once, reloads the default captions in the current language and then refills the controls.
 * m_checkState holds the tick apart from the check box, so it can be set or read from an archive
 * before the window exists. A click and SetVariableCheck both write it, but it takes
 * UpdateVariableState to carry it to the edit box.
 */
#include "framework/knob/KxSingleAdjustKnobDlg.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxWindow.h"
#include "framework/core/KxMemoryArchive.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Room the group box's frame takes from its title.
constexpr int kGroupTitleMargin = 7;

// Reloads a caption that still equals its default from its string, in the current language; a
// caption the module set stays.
void FollowLanguage(std::string& caption, std::string& fallback, UINT id) {
    // The caption and its remembered default change together, so this test still works at the next
    // language change: "Calibrated" becomes "Kalibriert" in both.
    if (caption != fallback) return;
    fallback = KxLoadText(id);
    caption = fallback;
}

} // namespace

KxSingleAdjustKnobDlg::KxSingleAdjustKnobDlg(int variableMode, QWidget* parent)
    : KxGenericAdjustKnobDlg(IDD_KX_SINGLE_ADJUST_KNOB, parent), m_variableMode(variableMode),
      m_checkText(KxLoadText(IDC_KX_KNOB_VARIABLE)), m_checkDefault(m_checkText),
      m_fixedText(KxLoadText(IDC_KX_KNOB_EDIT)), m_fixedDefault(m_fixedText) {}

void KxSingleAdjustKnobDlg::DoDataExchange() {
    BindRow(0, IDC_KX_KNOB_EDIT, IDC_KX_KNOB);
}

BOOL KxSingleAdjustKnobDlg::OnInitDialog() {
    // Qt sends clicked for the user's clicks but not for setChecked, so SetVariableCheck below
    // does not come back through OnVariableClicked.
    if (QCheckBox* box = CheckBox()) connect(box, &QCheckBox::clicked, this, [this] { OnVariableClicked(); });
    KxGenericAdjustKnobDlg::OnInitDialog();
    // Puts a state that was set before the window existed into the new check box.
    SetVariableCheck(m_checkState);
    return TRUE;
}

QCheckBox* KxSingleAdjustKnobDlg::CheckBox() const {
    return qobject_cast<QCheckBox*>(GetDlgItem(IDC_KX_KNOB_VARIABLE));
}

void KxSingleAdjustKnobDlg::SetCaption(int which, const std::string& text) {
    if (which == 0) m_checkText = text;
    if (which == 1) m_fixedText = text;
}

void KxSingleAdjustKnobDlg::GetKnobState(int& state) {
    state = m_variableMode == 0 ? 1 : m_checkState;
}

// Once per dialog. Without the variable mode the window ends above the check box, which it does
// not need and hides, so that no half of it shows at the window's edge; its height comes from the
// template's layout rather than from pixels, since the fonts differ from one desktop to another.
void KxSingleAdjustKnobDlg::LayOutOnce() {
    if (m_variableMode) {
        if (m_variableLayoutDone) return;
        m_variableLayoutDone = 1;
        if (QWidget* edit = GetDlgItem(IDC_KX_KNOB_EDIT)) edit->setEnabled(false);
        return;
    }
    if (m_fixedLayoutDone) return;
    m_fixedLayoutDone = 1;
    QCheckBox* box = CheckBox();
    if (box) {
        setFixedSize(width(), box->geometry().top());
        box->setEnabled(false);
        box->hide();
    }
    show();
    raise();
}

void KxSingleAdjustKnobDlg::TranslateDialog() {
    LayOutOnce();
    KxGenericAdjustKnobDlg::TranslateDialog();
    KxKnobRow& row = m_rows[0];
    const std::string title = KxLoadText(static_cast<UINT>(row.m_titleId));
    if (row.m_groupTitleId != 0) KxLoadString(static_cast<UINT>(row.m_groupTitleId), m_groupTitle);
    row.m_knob.SetToolTipText(title);
    if (QWidget* group = GetDlgItem(IDC_KX_KNOB_GROUP))
        KxSetWindowText(group, m_groupTitle.empty() ? FitText(title) : m_groupTitle);
    FollowLanguage(m_fixedText, m_fixedDefault, IDC_KX_KNOB_EDIT);
    FollowLanguage(m_checkText, m_checkDefault, IDC_KX_KNOB_VARIABLE);
    UpdateAllEditTexts();
    // Comes after the generic texts, so that in variable mode a clear box ends with the fixed
    // text, which was reloaded above.
    UpdateVariableState();
    if (QCheckBox* box = CheckBox()) KxSetWindowText(box, m_checkText);
    WidenForCaption();
}

std::string KxSingleAdjustKnobDlg::FitText(const std::string& text) const {
    const QWidget* group = GetDlgItem(IDC_KX_KNOB_GROUP);
    if (!group) return text;
    const QFontMetrics metrics(group->font());
    const int room = group->width() - kGroupTitleMargin;
    QString fitted = QString::fromStdString(text);
    bool shortened = false;
    // Cuts from the end until the text is narrower than the room; a text exactly as wide as the
    // room is still cut.
    while (!fitted.isEmpty() && metrics.horizontalAdvance(fitted) >= room) {
        fitted.chop(1);
        shortened = true;
    }
    if (shortened) fitted += "...";
    return fitted.toStdString();
}

void KxSingleAdjustKnobDlg::OnVariableClicked() {
    if (!m_variableMode) return;
    QCheckBox* box = CheckBox();
    // A missing check box counts as clear.
    m_checkState = box && box->isChecked() ? 1 : 0;
    UpdateVariableState();
}

void KxSingleAdjustKnobDlg::UpdateVariableState() {
    if (!m_variableMode) return;
    QLineEdit* edit = m_rows[0].m_edit;
    if (!edit) return;
    if (m_checkState == 1) {
        edit->setEnabled(true);
        OnKnobChanged(0);
        return;
    }
    edit->setEnabled(false);
    edit->setText(QString::fromStdString(m_fixedText));
}

void KxSingleAdjustKnobDlg::SetVariableCheck(int value) {
    m_checkState = value;
    QCheckBox* box = CheckBox();
    // Another value is stored but leaves the tick as it is; UpdateVariableState then treats it as
    // clear.
    if (box && (value == 0 || value == 1)) box->setChecked(value == 1);
}

void KxSingleAdjustKnobDlg::SerializePlacement(KxMemoryArchive& archive, bool storing) {
    KxGenericAdjustKnobDlg::SerializePlacement(archive, storing);
    if (storing) {
        archive.WriteInt(m_checkState).WriteDouble(IsWindow() ? 1.0 : 0.0);
        return;
    }
    int32_t state = 0;
    double window = 0.0;
    archive.ReadInt(state).ReadDouble(window);
    // The state is kept even when the record says no window existed, ready for OnInitDialog; only
    // a record of 1.0 refreshes the controls now.
    m_checkState = state;
    if (window != 1.0) return;
    SetVariableCheck(state);
    TranslateDialog();
}
