// The application's per-user settings and the mains network, which also reaches the calculator,
// the document's components, the status bar and the acquisition simulator.
#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxRegKey.h"
#include "framework/com/KxInterface.h"
#include "workbench/app/KxProcessUtils.h"
#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/QuorApp.h"

#include <QDir>
#include <cstdlib>

namespace {
constexpr char kSettings[] = "Settings";
constexpr REGSAM kOptionsAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

void ChangeDirectory(const std::string& folder) {
    // The current directory belongs to the whole process, so relative paths everywhere resolve
    // against this folder afterwards.
    QDir::setCurrent(QString::fromStdString(folder));
}

// The acquisition simulator's object: its running one, else a new one.
std::unique_ptr<KxCoObject> AcquisitionServer() {
    return std::make_unique<KxCoObject>(kD723AcqSim, IsServerRunning(kD723AcqSim));
}
} // namespace

// Loads the settings into the members, with a default for each value the profile lacks. The key
// names must match those of the two Write methods, or a saved value comes back as its default.
void QuorApp::ReadSettings() {
    std::string voltage;
    if (!m_profile.GetProfileString(kSettings, "Voltage", voltage) || voltage.empty()) {
        // With no stored voltage the program starts on mains index 0 at 60 Hz.
        m_acNetwork = 0;
        m_frequency = 60;
    } else {
        const VoltageFrequencyBlock pair(voltage, std::string(), ' ');
        const int index = MainsIndexOfVolts(pair.volts);
        // Voltage and frequency are judged separately: an unknown voltage leaves the index as it
        // was, yet a valid frequency beside it is still taken.
        if (index >= 0) m_acNetwork = index;
        // A text without "-", or with a frequency no network has, names none: the one held stays.
        if (IsMainsHertz(pair.hertz)) m_frequency = pair.hertz;
    }
    // Must come before GetDefaultFolder, whose answer becomes both the files' path and the current
    // directory.
    LoadDefaultFolder();
    m_filesPath = GetDefaultFolder();
    ChangeDirectory(m_filesPath);
    m_units = m_profile.GetProfileInt(kSettings, "Units", 0);
    m_toolTips = m_profile.GetProfileInt(kSettings, "ToolTips", 1);
    // The settings can be read while there is no main frame; the tooltip choice then stays in the
    // member only.
    if (QuorMainFrameSeam* frame = GetMainFrame()) frame->EnableAllToolTips(m_toolTips);
    m_fastMove4MouseOp = m_profile.GetProfileInt(kSettings, "FastMove4MouseOp", 0);
    m_useHWAcceleration = m_profile.GetProfileInt(kSettings, "UseHWAcceleration", 0);
    m_lightSource = m_profile.GetProfileInt(kSettings, "LightSource", 1);
    m_floor = m_profile.GetProfileInt(kSettings, "Floor", 0);
    m_walls = m_profile.GetProfileInt(kSettings, "Walls", 1);
    m_smoothness = m_profile.GetProfileInt(kSettings, "Smoothness", 1);
    m_hosesSize = m_profile.GetProfileInt(kSettings, "HosesSize", 1);
    m_animationRate = m_profile.GetProfileInt(kSettings, "Animation Rate", 1);
}

void QuorApp::WriteGeneralSettings() {
    // Index and frequency are saved together as one text, which ReadSettings takes apart again.
    m_profile.WriteProfileString(kSettings, "Voltage", FormatVoltage(m_acNetwork, m_frequency));
    m_profile.WriteProfileInt(kSettings, "ToolTips", m_toolTips);
    m_profile.WriteProfileInt(kSettings, "UseD723", m_useD723);
    m_profile.WriteProfileInt(kSettings, "Units", m_units);
    m_profile.WriteProfileString(kSettings, "FilesPath", m_filesPath);
}

void QuorApp::WriteGraphicSettings() {
    m_profile.WriteProfileInt(kSettings, "FastMove4MouseOp", m_fastMove4MouseOp);
    m_profile.WriteProfileInt(kSettings, "UseHWAcceleration", m_useHWAcceleration);
    m_profile.WriteProfileInt(kSettings, "LightSource", m_lightSource);
    m_profile.WriteProfileInt(kSettings, "Floor", m_floor);
    m_profile.WriteProfileInt(kSettings, "Walls", m_walls);
    m_profile.WriteProfileInt(kSettings, "Smoothness", m_smoothness);
    m_profile.WriteProfileInt(kSettings, "HosesSize", m_hosesSize);
    m_profile.WriteProfileInt(kSettings, "Animation Rate", m_animationRate);
}

// Changes the member only; WriteGraphicSettings saves it. An unknown kind changes nothing.
void QuorApp::SetGraphicSetting(UINT kind, const int& value) {
    switch (kind) {
    case lightSource:
        m_lightSource = value;
        break;
    case smoothness:
        m_smoothness = value;
        break;
    case walls:
        m_walls = value;
        break;
    case floorSetting:
        m_floor = value;
        break;
    case fastMove:
        // Any nonzero value is kept as TRUE, so 5 is stored as 1.
        m_fastMove4MouseOp = value ? TRUE : FALSE;
        break;
    case animationRate:
        m_animationRate = value;
        // The calculator is told at once, while the other settings here are only stored.
        if (m_calculator) m_calculator->SetAlwaysNotify(value);
        break;
    default:
        break;
    }
}

void QuorApp::SetAcquisitionProperty(LONG id, int value) {
    // Without a registered simulator there is nothing to tell, and no attempt is made to start
    // one.
    if (LookUpProgID(kD723AcqSim) < 0) return;
    const std::unique_ptr<KxCoObject> server = AcquisitionServer();
    try {
        KxInterface<IKxServerAcq, IID_IKxServerAcq> properties(*server);
        // The property travels as decimal text, so 2 is sent as "2"; the string is this method's
        // to free after the call.
        BSTR text = SysAllocString(std::to_string(value).c_str());
        properties->SetProperty(id, text);
        SysFreeString(text);
    } catch (KxException* exception) {
        // The exception arrives by pointer, so the handler disposes of it. The failure goes no
        // further: the caller's own setting stays changed.
        exception->Delete();
    }
}

// The index is stored first because the status pane reads it back through GetACNetwork. The
// calculator, document and frame are each told only if present. Nothing is saved until
// WriteGeneralSettings.
void QuorApp::SetACNetwork(int index) {
    m_acNetwork = index;
    if (m_calculator) m_calculator->SetACNetwork(index);
    if (m_currentDocument) m_parts->documents->SetACNetwork(m_currentDocument, index);
    if (m_mainFrame) m_mainFrame->UpdateStatusPanes();
    SetAcquisitionProperty(kAcqPropertyMains, index);
}

void QuorApp::SetUnits(int units) {
    m_units = units;
    SetAcquisitionProperty(kAcqPropertyUnits, units);
}

void QuorApp::SetAcquisitionLanguage(const std::string& letter) {
    if (!m_acquisition) return;
    try {
        KxInterface<IKxD723Acq, IID_IKxD723Acq> acquisition(*m_acquisition);
        // The text is read as a decimal number, so "2" is passed as 2.
        acquisition->SetLanguage(std::atoi(letter.c_str()));
    } catch (KxException* exception) {
        exception->Delete();
    }
}

void QuorApp::SetDefaultFolder(const std::string& folder) {
    m_filesPath = folder;
    KxRegKey options;
    // If the key does not open, only m_filesPath has changed: the default folder and the current
    // directory stay as they were.
    if (!options.Open(HKEY_CURRENT_USER, GetOptionsKey().c_str(), kOptionsAccess)) return;
    // The value comes first here and its name second.
    options.SetStringValue(folder.c_str(), m_defaultFolderValueName.c_str());
    m_defaultFolder = folder;
    ChangeDirectory(folder);
}
