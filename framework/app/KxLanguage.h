// The run-time language of one program file (a module or the program). The texts of each language
// are a language pack beside the file; the language object picks the language, makes its pack the
// module's current resources, remembers the choice in the registry and tells the open windows to
// translate themselves. The static operations translate an open dialog in place by control id.
#pragma once

#include "platform/modulestate.h"
#include "platform/types.h"

#include <string>

class QComboBox;
class QWidget;

class KxLanguage {
public:
    // name: the program file's folder and file title. Selects the stored language (without telling
    // any window) and writes it back. The language belongs to the module whose code constructs it.
    explicit KxLanguage(const std::string& name);
    // Gives the module its own resources back.
    ~KxLanguage();
    KxLanguage(const KxLanguage&) = delete;
    KxLanguage& operator=(const KxLanguage&) = delete;

    // 'x' before the first selection.
    char GetLanguage() const { return m_language; }
    // FALSE, and nothing else, when code is the current language; else selects it, tells the
    // windows and saves it.
    BOOL SetLanguage(char code);
    BOOL SelectLanguage(char code, BOOL broadcast);
    // The pack of that language; empty for a code that is not a letter or a digit, which could
    // otherwise name a file elsewhere.
    std::string GetResourceDllName(char code) const;
    // Falls back to the pack of language '0', then to the module's own resources; TRUE when a pack
    // is held.
    BOOL LoadLanguageLibrary(const std::string& fileName);
    pf::ResourceHandle GetResourceHandle() const;
    // Per user, else GetInstalledLanguage.
    std::string GetUserLanguage() const;
    // Machine-wide, else "0".
    std::string GetInstalledLanguage() const;
    void SaveLanguage() const;
    // Posts "KX_TRANSLATE" (the code, 0) to every top-level window the main window owns.
    void BroadcastTranslate() const;

    static void TranslateDialog(QWidget* window, UINT dialogId);
    static void TranslateChildren(QWidget* window);
    static void TranslateControl(QWidget* window);
    static void TranslateWindowText(QWidget* window);
    static void TranslateComboById(QWidget* window);
    // Items from the string's "|"-separated pieces; the selected index is kept.
    static void TranslateComboBox(QComboBox* comboBox, UINT stringId);

private:
    std::string m_name;
    pf::ResourceHandle m_library;
    char m_language = 'x';
    pf::ModuleHandle* m_module;
};

// FALSE for the ids that no text belongs to: 0, 0xFFFF and -1.
BOOL IsTranslatableCtrlId(int id);
