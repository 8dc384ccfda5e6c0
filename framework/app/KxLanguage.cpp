/*
 * Selects a language pack for one module and puts its strings into open widgets. The constructor
 * reads the stored code, loads the pack and writes the code back; SetLanguage later runs the same
 * selection, then posts a message to the windows and saves. The module's resource handle is the
 * shared state: the translate functions are static and load strings by id, so the pack must be in
 * place before they run.
 */
#include "framework/app/KxLanguage.h"

#include "framework/app/KxRegKey.h"
#include "framework/app/KxWindow.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QStringList>
#include <QWidget>

#include <cctype>
#include <string_view>

namespace {

constexpr char kValueName[] = "Language";

struct ClassTranslation {
    std::string_view className;
    void (*translate)(QWidget* window);
};

// Matched by exact class name; a control of another class keeps its text.
constexpr ClassTranslation kClassTranslations[] = {
    {"ComboBox", &KxLanguage::TranslateComboById},
    {"Button", &KxLanguage::TranslateWindowText},
    {"Static", &KxLanguage::TranslateWindowText},
    {"Edit", &KxLanguage::TranslateWindowText},
};

// Only a string that exists and is not empty replaces a text.
bool LoadText(UINT id, std::string& text) {
    return pf::LoadString(id, text) && !text.empty();
}

// The setting of the running program, which every module it loads shares.
std::string RegistryKey() {
    return "Software\\Quandrel\\" + pf::MainModule().Name() + "\\Language";
}

// Empty when the key or the value is missing, or the value is empty.
std::string ReadLanguage(HKEY root) {
    KxRegKey key;
    std::string value;
    if (key.Open(root, RegistryKey().c_str(), KEY_READ)) key.QueryStringValue(value, kValueName);
    return value;
}

} // namespace

KxLanguage::KxLanguage(const std::string& name) : m_name(name), m_module(AfxGetStaticModuleState()) {
    // front() needs a non-empty string, which GetInstalledLanguage ensures by ending at "0"; only
    // the first character counts, so a stored "31" selects '3'.
    SelectLanguage(GetUserLanguage().front(), FALSE);
    SaveLanguage();
}

KxLanguage::~KxLanguage() {
    // Resets the module only while it still uses this object's pack; a handle set by someone else
    // since then stays.
    if (m_library && m_module->GetResourceHandle() == m_library) m_module->SetResourceHandle(nullptr);
}

BOOL KxLanguage::SetLanguage(char code) {
    if (!SelectLanguage(code, TRUE)) return FALSE;
    SaveLanguage();
    return TRUE;
}

BOOL KxLanguage::SelectLanguage(char code, BOOL broadcast) {
    // Returns before any load, so selecting the current code again does not reload its pack.
    if (code == m_language) return FALSE;
    m_language = code;
    LoadLanguageLibrary(GetResourceDllName(code));
    // Comes after the load, so that windows answering the message find the new texts.
    if (broadcast) BroadcastTranslate();
    return TRUE;
}

std::string KxLanguage::GetResourceDllName(char code) const {
    // The cast matters: isalnum is undefined for a negative char. With the name "bin/App", '3'
    // gives "bin/AppRC3.rc".
    if (!std::isalnum(static_cast<unsigned char>(code))) return {};
    return m_name + "RC" + code + ".rc";
}

// The code stays as selected: a missing pack for '3' leaves '3' with the texts of '0'.
BOOL KxLanguage::LoadLanguageLibrary(const std::string& fileName) {
    m_library.reset();
    // An empty name, from a code that GetResourceDllName refuses, goes straight to the pack of
    // '0'.
    pf::ResourceHandle pack = fileName.empty() ? nullptr : pf::LoadLanguagePack(fileName);
    if (!pack) pack = pf::LoadLanguagePack(GetResourceDllName('0'));
    m_library = pack;
    // Without a pack the module uses its own resources again, never a pack let go of.
    m_module->SetResourceHandle(pack);
    return m_library ? TRUE : FALSE;
}

pf::ResourceHandle KxLanguage::GetResourceHandle() const {
    return m_library ? m_library : m_module->GetResourceHandle();
}

std::string KxLanguage::GetUserLanguage() const {
    std::string value = ReadLanguage(HKEY_CURRENT_USER);
    return value.empty() ? GetInstalledLanguage() : value;
}

std::string KxLanguage::GetInstalledLanguage() const {
    std::string value = ReadLanguage(HKEY_LOCAL_MACHINE);
    return value.empty() ? "0" : value;
}

void KxLanguage::SaveLanguage() const {
    KxRegKey key;
    if (key.Create(HKEY_CURRENT_USER, RegistryKey().c_str()))
        key.SetStringValue(std::string(1, m_language).c_str(), kValueName);
}

void KxLanguage::BroadcastTranslate() const {
    const pf::ReceiverId mainWindow = KxGetMainReceiver();
    if (!mainWindow) return;
    // Through unsigned char, so that a code above 127 is not sign-extended in the WPARAM.
    pf::PostToOwned(mainWindow, RegisterWindowMessageA("KX_TRANSLATE"),
                    static_cast<WPARAM>(static_cast<unsigned char>(m_language)), 0);
}

void KxLanguage::TranslateDialog(QWidget* window, UINT dialogId) {
    std::string caption;
    // The dialog's id doubles as the string id of its caption; without such a string the caption
    // stays.
    if (LoadText(dialogId, caption)) KxSetWindowText(window, caption);
    TranslateChildren(window);
}

void KxLanguage::TranslateChildren(QWidget* window) {
    // Direct children only: a control nested inside another child widget is not reached, and
    // layouts and other non-widgets are skipped.
    for (QObject* child : window->children())
        if (auto* control = qobject_cast<QWidget*>(child)) TranslateControl(control);
}

void KxLanguage::TranslateControl(QWidget* window) {
    const std::string className = KxGetClassName(window);
    for (const ClassTranslation& entry : kClassTranslations)
        if (entry.className == className) return entry.translate(window);
}

void KxLanguage::TranslateWindowText(QWidget* window) {
    const int id = KxGetDlgCtrlID(window);
    std::string text;
    if (IsTranslatableCtrlId(id) && LoadText(static_cast<UINT>(id), text)) KxSetWindowText(window, text);
}

void KxLanguage::TranslateComboById(QWidget* window) {
    const int id = KxGetDlgCtrlID(window);
    auto* comboBox = qobject_cast<QComboBox*>(window);
    if (comboBox && IsTranslatableCtrlId(id)) TranslateComboBox(comboBox, static_cast<UINT>(id));
}

void KxLanguage::TranslateComboBox(QComboBox* comboBox, UINT stringId) {
    std::string items;
    // Leaves before clear(), so a missing string keeps the old items.
    if (!LoadText(stringId, items)) return;
    // Read before clear() loses it. Since the index is restored, not the text, the pieces must
    // stand in the same order in every language: with index 1, "Red|Green" becoming "Rot|Gruen"
    // shows "Gruen". An index of -1 also comes back, undoing the first item that Qt selects when
    // items enter an empty box.
    const int selection = comboBox->currentIndex();
    comboBox->clear();
    comboBox->addItems(QString::fromStdString(items).split('|'));
    comboBox->setCurrentIndex(selection);
}

BOOL IsTranslatableCtrlId(int id) {
    return id != 0 && id != 0xFFFF && id != -1;
}
