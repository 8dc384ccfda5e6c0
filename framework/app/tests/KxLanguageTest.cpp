// The language manager: the stored choice, the packs, the translation message, and dialogs
// translating themselves by control id.
#include "framework/app/KxLanguage.h"
#include "AppTestSupport.h"
#include "app_test_ids.h"
#include "framework/app/KxDlg.h"
#include "framework/app/KxRegKey.h"
#include "platform/modulestate.h"
#include "platform/text.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

using apptest::AppTest;

// The entries under 0 and 65535 have texts on purpose, so a dialog that looked those ids up would
// visibly change. The trailing bar in 3000 makes a third, empty piece, while 3001 has a single
// piece and 1004 none.
constexpr char kGermanPack[] = R"(
STRINGTABLE
BEGIN
    100     "Einstellungen"
    1001    "Druck"
    1002    "Wert"
    1003    "Bar|Psi|Kilopascal"
    1004    ""
    1005    "Schieber"
    1006    "Variabel"
    1007    "Klein"
    0       "Null"
    65535   "Maximal"
    3000    "eins|zwei|"
    3001    "nur"
END
)";

constexpr char kZeroPack[] = R"(
STRINGTABLE
BEGIN
    100     "Settings from pack 0"
END
)";

// The path holds the running module's name and goes under either root, so the helpers here and the
// language manager must build it alike to meet at the same value.
std::string LanguageKey() {
    return "Software\\Quandrel\\" + pf::MainModule().Name() + "\\Language";
}

// ASSERT_TRUE returns from this helper only, so after a failed write the calling test carries on,
// already marked as failed.
void StoreLanguage(HKEY root, const char* value) {
    KxRegKey key;
    ASSERT_TRUE(key.Create(root, LanguageKey().c_str()));
    ASSERT_TRUE(key.SetStringValue(value, "Language"));
}

std::string StoredUserLanguage() {
    std::string value;
    pf::RegReadString(HKEY_CURRENT_USER, LanguageKey(), "Language", value);
    return value;
}

std::vector<std::string> Items(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

class KxLanguageTest : public AppTest {
protected:
    // The main module outlives a single test. Clearing its resource handle keeps a pack chosen in
    // one test from supplying texts to the next.
    void TearDown() override {
        pf::MainModule().SetResourceHandle(nullptr);
        AppTest::TearDown();
    }
    std::string BaseName() const { return (m_folder / "Lab").string(); }
    // The file name has to match what GetResourceDllName builds, the base name plus "RC", the code
    // and ".rc". For '1' that is LabRC1.rc in the test's folder.
    void WritePack(char code, const char* text) const {
        WriteFile(m_folder / ("LabRC" + std::string(1, code) + ".rc"), text);
    }
};

TEST_F(KxLanguageTest, TheStoredLanguageIsTheUsersThenTheMachinesThenZeroAndIsWrittenBack) {
    struct Case {
        const char* user;
        const char* machine;
        char code;
    };
    // Only the first character of a stored value counts, so "12" gives '1'. The user's "4" wins
    // over the machine's "5", and an empty user value counts as none, which lets the machine's "3"
    // through.
    const Case cases[] = {
        {nullptr, nullptr, '0'}, {"12", nullptr, '1'}, {nullptr, "2", '2'}, {"4", "5", '4'}, {"", "3", '3'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user ? c.user : "-") + "/" + (c.machine ? c.machine : "-"));
        // Constructing the language writes the user's value, so without this the code left by one
        // case would win over the machine's value in the next.
        pf::RegDeleteTree(HKEY_CURRENT_USER, LanguageKey());
        pf::RegDeleteTree(HKEY_LOCAL_MACHINE, LanguageKey());
        if (c.user) StoreLanguage(HKEY_CURRENT_USER, c.user);
        if (c.machine) StoreLanguage(HKEY_LOCAL_MACHINE, c.machine);
        KxLanguage language(BaseName());
        EXPECT_EQ(language.GetLanguage(), c.code);
        // The user's key receives the resolved code even where it came from the machine's key or
        // from the default.
        EXPECT_EQ(StoredUserLanguage(), std::string(1, c.code));
    }
}

TEST_F(KxLanguageTest, APackReplacesTheModulesTextsAndAMissingOneFallsBackWithoutChangingTheCode) {
    WritePack('1', kGermanPack);
    KxLanguage language(BaseName());
    EXPECT_EQ(language.GetLanguage(), '0');
    EXPECT_EQ(pf::LoadText(IDD_SETTINGS), "Settings");

    EXPECT_TRUE(language.SelectLanguage('1', FALSE));
    EXPECT_EQ(pf::LoadText(IDD_SETTINGS), "Einstellungen");
    EXPECT_EQ(language.GetResourceHandle(), pf::MainModule().GetResourceHandle());
    EXPECT_EQ(pf::LoadText(IDS_TOOL_TITLE), "Pump H414\nHydraulic power unit")
        << "ids the pack lacks fall through";

    // No pack for '3' and none for '0': the module's own texts again, not the pack let go of.
    EXPECT_TRUE(language.SelectLanguage('3', FALSE));
    EXPECT_EQ(language.GetLanguage(), '3');
    EXPECT_EQ(pf::LoadText(IDD_SETTINGS), "Settings");

    // The pack for '0' appears only now, so the same kind of miss that ended in the module's own
    // texts for '3' ends in this pack for '4'. The code still reads '4', the one asked for, not
    // the one loaded.
    WritePack('0', kZeroPack);
    EXPECT_TRUE(language.SelectLanguage('4', FALSE));
    EXPECT_EQ(language.GetLanguage(), '4');
    EXPECT_EQ(pf::LoadText(IDD_SETTINGS), "Settings from pack 0");

    EXPECT_EQ(language.GetResourceDllName('1'), BaseName() + "RC1.rc");
    // '/' is the character just before '0', so it checks the lower edge of the accepted codes. A
    // refused code gives an empty name.
    EXPECT_EQ(language.GetResourceDllName('/'), "");
    EXPECT_EQ(language.GetResourceDllName('.'), "");
}

TEST_F(KxLanguageTest, DestroyingTheLanguageGivesTheModuleItsOwnTextsBack) {
    WritePack('1', kGermanPack);
    StoreLanguage(HKEY_CURRENT_USER, "1");
    {
        // No call selects a language here: the constructor reads the stored "1" and loads its
        // pack, and the end of the block lets go of it.
        KxLanguage language(BaseName());
        EXPECT_EQ(pf::LoadText(IDD_SETTINGS), "Einstellungen");
    }
    EXPECT_EQ(pf::LoadText(IDD_SETTINGS), "Settings");
}

TEST_F(KxLanguageTest, SetLanguagePostsTheCodeToTheMainWindowsWindowsAndSavesIt) {
    apptest::FakeMainWindow mainWindow;
    apptest::OwnedReceiver owned(mainWindow.Receiver());
    WritePack('1', kGermanPack);
    KxLanguage language(BaseName());
    // Registering the same string gives the same number throughout the session, so this is the
    // number the language manager posts.
    const UINT translate = RegisterWindowMessageA("KX_TRANSLATE");
    pf::PumpMessages();
    EXPECT_TRUE(owned.got.empty()) << "the constructor tells no window";

    // '0' is already the current code, so the call returns FALSE and leaves nothing in the queue.
    EXPECT_FALSE(language.SetLanguage('0'));
    EXPECT_EQ(pf::PumpMessages(), 0u);

    EXPECT_TRUE(language.SetLanguage('1'));
    EXPECT_TRUE(owned.got.empty()) << "posted, not sent";
    pf::PumpMessages();
    ASSERT_EQ(owned.got.size(), 1u);
    EXPECT_EQ(owned.got[0].message, translate);
    EXPECT_EQ(owned.got[0].wParam, static_cast<WPARAM>('1'));
    EXPECT_EQ(owned.got[0].lParam, 0);
    EXPECT_TRUE(mainWindow.posted.empty()) << "the main window is told by its own code";
    EXPECT_EQ(StoredUserLanguage(), "1");

    EXPECT_TRUE(language.SelectLanguage('2', FALSE));
    EXPECT_EQ(pf::PumpMessages(), 0u);
    EXPECT_EQ(StoredUserLanguage(), "1") << "selecting alone does not save";
}

TEST_F(KxLanguageTest, AnOpenDialogRetranslatesLiveByControlId) {
    apptest::FakeMainWindow mainWindow;
    WritePack('1', kGermanPack);
    KxLanguage language(BaseName());
    KxDlg dialog(IDD_SETTINGS);
    ASSERT_TRUE(dialog.Create(nullptr));
    auto* unit = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_UNIT));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Items(unit), (std::vector<std::string>{"bar", "psi", "kPa"}));
    // A choice other than the first shows whether refilling the list keeps the selection, since a
    // refilled combo box could easily fall back to index 0.
    unit->setCurrentIndex(1);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Settings");

    ASSERT_TRUE(language.SetLanguage('1'));
    pf::PumpMessages();

    struct Expected {
        int id;
        const char* text;
    };
    // The controls with ids -1, 0 and 0xFFFF keep their texts although the pack has entries for 0
    // and 65535. The slider keeps its own text too, despite the pack's "Schieber".
    const Expected texts[] = {
        {IDC_PRESSURE, "Druck"},
        {-1, "Setting"},
        {0, "Zero"},
        {0xFFFF, "Max"},
        {IDC_VALUE, "Wert"},
        {IDC_APPLY, "Apply"},
        {IDC_SLIDER, "Slider"},
        {IDC_VARIABLE, "Variabel"},
        {IDC_LOWERCASE, "Klein"},
    };
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Einstellungen");
    for (const Expected& e : texts)
        EXPECT_EQ(KxGetWindowText(dialog.GetDlgItem(e.id)), e.text) << "control " << e.id;
    // Several labels share the id -1 and GetDlgItem returns just one control, so the "Unit" label
    // has to be looked for among all the labels.
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return KxGetDlgCtrlID(label) == -1 && label->text() == "Unit";
    }));
    EXPECT_EQ(Items(unit), (std::vector<std::string>{"Bar", "Psi", "Kilopascal"}));
    EXPECT_EQ(unit->currentIndex(), 1);
}

TEST_F(KxLanguageTest, ComboBoxItemsComeFromEveryPieceOfTheString) {
    WritePack('1', kGermanPack);
    StoreLanguage(HKEY_CURRENT_USER, "1");
    KxLanguage language(BaseName());
    struct Case {
        UINT id;
        std::vector<std::string> before;
        int selected;
        std::vector<std::string> after;
        int selectedAfter;
    };
    // The selected index survives if the new list still reaches it: 2 stays 2 with "eins", "zwei"
    // and the empty third item, but becomes -1 when 3001 leaves one item. An empty text (1004) or
    // a missing one (9999) leaves both the items and the selection alone.
    const Case cases[] = {
        {1003, {"x", "y", "z"}, 1, {"Bar", "Psi", "Kilopascal"}, 1},
        {3000, {"x", "y", "z"}, 2, {"eins", "zwei", ""}, 2},
        {3001, {"x", "y", "z"}, 2, {"nur"}, -1},
        {1004, {"x", "y"}, 0, {"x", "y"}, 0},
        {9999, {"x", "y"}, 1, {"x", "y"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QComboBox combo;
        for (const std::string& item : c.before)
            combo.addItem(QString::fromStdString(item));
        combo.setCurrentIndex(c.selected);
        KxLanguage::TranslateComboBox(&combo, c.id);
        EXPECT_EQ(Items(&combo), c.after);
        EXPECT_EQ(combo.currentIndex(), c.selectedAfter);
    }
}

TEST(IsTranslatableCtrlIdTest, SkipsOnlyTheIdsWithoutTexts) {
    for (int id : {0, 0xFFFF, -1})
        EXPECT_FALSE(IsTranslatableCtrlId(id)) << id;
    // These are the neighbours of the skipped ids. 0x10000 would turn into 0 if the id were cut to
    // 16 bits, so it shows that the whole int is compared.
    for (int id : {1, -2, 0xFFFE, 0x10000})
        EXPECT_TRUE(IsTranslatableCtrlId(id)) << id;
}

} // namespace
