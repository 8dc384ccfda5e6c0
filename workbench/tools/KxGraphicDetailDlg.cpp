/*
 * Edits the graphic settings on a page-local copy and hands them over only when the page is
 * accepted. LoadSettings fills the copy once, at initialisation; the control handlers and the
 * presets then change it and mark the page modified where Apply applies. FillLists rebuilds the
 * combo boxes from the copy at every activation, so choices not yet accepted survive a change of
 * tab. OnOK stores the copy in the settings, refreshes the views of the active document and then
 * has the settings written.
 */
#include "workbench/tools/KxGraphicDetailDlg.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxMessageBox.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorAppParts.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/QuorView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>

#include <vector>

namespace {

struct ListTexts {
    int controlId;
    std::vector<UINT> items;
};

// Each list's control and its items' texts, in the page's list order.
const ListTexts kLists[KxGraphicDetailDlg::listCount] = {
    {IDC_LIGHT_SOURCE, {IDS_DAYLIGHT, IDS_CEILING}},
    {IDC_SMOOTHNESS, {IDS_LOW, IDS_HIGH}},
    {IDC_WALLS, {IDS_LOW, IDS_HIGH}},
    {IDC_FLOOR, {IDS_LOW, IDS_MEDIUM, IDS_HIGH}},
    {IDC_REFRESH_RATE, {IDS_LOW, IDS_HIGH}},
};

// Light source, smoothness, walls and floor of each preset; the refresh rate stays.
constexpr int kPresets[3][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 2}};
// Indexed by Preset, like the rows of kPresets, so both tables must keep the order of that enum.
constexpr int kPresetButtons[3] = {IDC_PRESET_LOW, IDC_PRESET_MEDIUM, IDC_PRESET_HIGH};

// The control resized to its text, at its place.
void FitControlToText(KxDlg& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    if (!control) return;
    const QFontMetrics metrics(control->font());
    const QString text = QString::fromStdString(KxGetWindowText(control));
    // What the size hint needs beyond the text is the room for the check mark and its spacing.
    // With a text of 100 pixels and a hint of 120, indicator is 20 and the control becomes 122
    // wide. A hint narrower than the text counts as 0.
    const int indicator = control->sizeHint().width() - metrics.horizontalAdvance(text);
    control->resize(metrics.horizontalAdvance(text) + 2 + std::max(0, indicator), metrics.height());
}

} // namespace

KxGraphicDetailDlg::KxGraphicDetailDlg(KxPreferencesSheet& sheet)
    : KxPropertyPage(IDD_GRAPHIC_DETAILS, sheet) {}

QComboBox* KxGraphicDetailDlg::GetList(List list) const {
    return qobject_cast<QComboBox*>(GetDlgItem(kLists[list].controlId));
}

BOOL KxGraphicDetailDlg::OnInitDialog() {
    LoadSettings();
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // filling the lists or applying a preset does not run this handler.
    for (int list = 0; list < listCount; ++list)
        if (QComboBox* combo = GetList(static_cast<List>(list)))
            connect(combo, &QComboBox::activated, this, [this, list](int index) {
                m_values[list] = index;
                SetModified();
            });
    if (auto* fast = qobject_cast<QCheckBox*>(GetDlgItem(IDC_FAST_MOUSE)))
        connect(fast, &QCheckBox::clicked, this, [this](bool checked) {
            m_fastMove = checked ? TRUE : FALSE;
            SetModified();
        });
    // Hardware acceleration needs a restart: it does not enable Apply.
    if (auto* hardware = qobject_cast<QCheckBox*>(GetDlgItem(IDC_HW_ACCELERATION)))
        connect(hardware, &QCheckBox::clicked, this,
                [this](bool checked) { m_hardware = checked ? TRUE : FALSE; });
    // ApplyPreset only changes values and lists; marking the page modified is left to this
    // handler.
    for (int preset = 0; preset < 3; ++preset)
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(kPresetButtons[preset])))
            connect(button, &QPushButton::clicked, this, [this, preset] {
                ApplyPreset(static_cast<Preset>(preset));
                SetModified();
            });
    return TRUE;
}

// Overwrites the page's values, so a call after the user has made changes would drop them. Setting
// the check boxes here does not mark the page modified, because setChecked does not emit clicked.
void KxGraphicDetailDlg::LoadSettings() {
    const QuorSettingsSeam& settings = GetSheet().GetSettings();
    m_values[lightSource] = settings.GetLightSource();
    m_values[smoothness] = settings.GetSmoothness();
    m_values[walls] = settings.GetWalls();
    m_values[floorList] = settings.GetFloor();
    m_values[refreshRate] = settings.GetAnimationRate();
    m_fastMove = settings.GetFastMove4MouseOp();
    m_hardware = settings.GetUseHWAcceleration();
    if (auto* fast = qobject_cast<QCheckBox*>(GetDlgItem(IDC_FAST_MOUSE)))
        fast->setChecked(m_fastMove != FALSE);
    if (auto* hardware = qobject_cast<QCheckBox*>(GetDlgItem(IDC_HW_ACCELERATION)))
        hardware->setChecked(m_hardware != FALSE);
}

BOOL KxGraphicDetailDlg::OnSetActive() {
    KxPropertyPage::OnSetActive();
    FillLists();
    return TRUE;
}

void KxGraphicDetailDlg::FillLists() {
    // The translation comes first: the check box below is measured with the text it then has.
    TranslateDialog();
    FitControlToText(*this, IDC_FAST_MOUSE);
    for (int list = 0; list < listCount; ++list) {
        QComboBox* combo = GetList(static_cast<List>(list));
        if (!combo) continue;
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (UINT text : kLists[list].items)
            combo->addItem(QString::fromStdString(KxLoadText(text)));
        // Adding the first item to an empty combo box selects it, so the selection is set
        // explicitly at the end. A value of 2 selects the third floor item, but in a list of two
        // items it gives -1 and shows no selection. The value itself stays in m_values and is
        // handed back by OnOK unless the user picks another.
        combo->setCurrentIndex(m_values[list] < combo->count() ? m_values[list] : -1);
    }
}

// Relies on the first four List entries matching the columns of kPresets, with refreshRate after
// them. presetHigh, for example, takes the row {1, 1, 1, 2}: index 1 in the first three lists and
// 2, the third item, in the floor list.
void KxGraphicDetailDlg::ApplyPreset(Preset preset) {
    for (int list = lightSource; list <= floorList; ++list) {
        m_values[list] = kPresets[preset][list];
        if (QComboBox* combo = GetList(static_cast<List>(list))) combo->setCurrentIndex(m_values[list]);
    }
}

void KxGraphicDetailDlg::OnOK() {
    QuorSettingsSeam& settings = GetSheet().GetSettings();
    // Compared before the new value is stored further down; after that the two would no longer
    // differ and the warning would not appear.
    if (m_hardware != settings.GetUseHWAcceleration())
        KxMessageBox(this, QString::fromStdString(KxLoadText(IDS_APP_NAME)),
                     QString::fromStdString(KxLoadText(IDS_HW_ACCELERATION_CHANGED)), QMessageBox::Warning);
    settings.SetGraphicSetting(QuorSettingsSeam::lightSource, m_values[lightSource]);
    settings.SetGraphicSetting(QuorSettingsSeam::smoothness, m_values[smoothness]);
    settings.SetGraphicSetting(QuorSettingsSeam::walls, m_values[walls]);
    settings.SetGraphicSetting(QuorSettingsSeam::floorSetting, m_values[floorList]);
    settings.SetGraphicSetting(QuorSettingsSeam::fastMove, m_fastMove);
    settings.SetUseHWAcceleration(m_hardware);
    settings.SetGraphicSetting(QuorSettingsSeam::animationRate, m_values[refreshRate]);
    // The views are refreshed after the values above are in the settings, so they cannot pick up a
    // half-changed set.
    ApplyToViews();
    settings.WriteGraphicSettings();
}

// Every window of the active document draws with the new settings from now on.
void KxGraphicDetailDlg::ApplyToViews() {
    KxMainFrame& frame = GetSheet().GetFrame();
    if (!frame.GetActiveChild()) return;
    const std::vector<KxFrameView*> views = frame.GetDocumentViews(frame.GetActiveDoc());
    for (KxFrameView* view : views) {
        auto* window = dynamic_cast<QuorView*>(view);
        // Views of another type, or without a drawing context yet, are passed over; the settings
        // are applied with the view's own context current.
        if (!window || !window->context()) continue;
        window->makeCurrent();
        window->ApplyGraphicSettings();
        window->doneCurrent();
    }
    frame.UpdateAllViews(frame.GetActiveDoc());
}
