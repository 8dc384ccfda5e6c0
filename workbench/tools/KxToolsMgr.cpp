/*
 * Keeps the list of tools (m_tools), gathered from component categories, registry keys and files,
 * and joins it to the main window's commands, menus and toolbars. The list comes first, then the
 * menus, then the buttons: the menu step asks each component for its command id, and the button
 * step passes over entries whose id is still 0. A component is reached through its ProgID, by
 * attaching to the running instance or making a new one. One that lacks a needed interface raises
 * a KxException, at which the build and translate steps end quietly.
 */
#include "workbench/tools/KxToolsMgr.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxLaunch.h"
#include "framework/app/KxMenu.h"
#include "framework/app/KxRegKey.h"
#include "framework/com/KxCOMObject.h"
#include "framework/com/KxInterface.h"
#include "framework/core/KxException.h"
#include "platform/bstr.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/taskmem.h"
#include "platform/text.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxFileUtils.h"
#include "workbench/app/QuorApp.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/frames/KxMenuMerge.h"
#include "workbench/frames/KxToolBarEx.h"

#include <QMenu>
#include <QUrl>

namespace {

// SetOption accepts the indices 0 to 7.
constexpr size_t kOptionCount = 8;
constexpr char kCompanyKey[] = "Software\\Quandrel\\";
constexpr char kProgramName[] = "Quor";
constexpr char kTourPlayer[] = "KxVTPlay";
constexpr int kHtmlTour = 2;
// InsertMenuAt: merged by title, else inserted at the position.
constexpr int kMergeAtPosition = 1;
// The saved bar ids the base test discards: bars of older versions.
constexpr UINT kFirstStaleBar = 45051;
constexpr UINT kLastStaleBar = 45999;

// Only the first id decides: {3, 5} gives 6, {5, 3} gives 7, and an empty list gives -1.
int ModeOf(const std::vector<UINT>& ids) {
    if (ids.empty()) return -1;
    switch (ids.front()) {
    case 1:
    case 3:
        return 6;
    case 5:
    case 8:
        return 7;
    default:
        return 2;
    }
}

QWidget* MainWindow() {
    const QuorApp* app = QuorGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

uint64_t MainWindowId() {
    QWidget* window = MainWindow();
    return window ? static_cast<uint64_t>(window->winId()) : 0;
}

// The running instance of the ProgID, else a new one; created tells which. Empty when neither.
std::unique_ptr<KxCoObject> RunningOrNew(const std::string& progId, bool& created) {
    created = !IsObjectActive(progId.c_str());
    auto object = std::make_unique<KxCoObject>(progId.c_str(), created ? 0 : 1);
    if (!object->Get()) return nullptr;
    return object;
}

std::string ToolTipOf(const KxCoObject& object, bool tellLanguage, char letter) {
    KxInterface<IComponent, IID_IComponent> component(object);
    // Comes before the text is asked for, so that the component can answer in this language.
    if (tellLanguage) component->SetLanguage(static_cast<unsigned char>(letter));
    BSTR text = nullptr;
    component->GetToolTipText(nullptr, &text);
    std::string tip = text ? std::string(text) : std::string();
    // The string belongs to the caller, and it has been copied into tip by now. SysFreeString
    // accepts null.
    SysFreeString(text);
    return tip;
}

// Runs a procedure that a tool without the interfaces it needs stops (KxException).
template <class Procedure> void Stoppable(Procedure&& procedure) {
    // Work done before the exception stays. If the third tool stops BuildMenus, the menus of the
    // first two remain merged and the later tools get none.
    try {
        procedure();
    } catch (KxException* exception) {
        // These exceptions are thrown as pointers, so whoever catches one also has to release it.
        exception->Delete();
    }
}

QImage PictureOf(const KxCoObject& object) {
    KxInterface<IComponent, IID_IComponent> component(object);
    KxComBitmap* handed = nullptr;
    component->GetBitmap(&handed);
    // Takes ownership of the bitmap that the component handed over, so each return below frees it.
    const std::unique_ptr<KxComBitmap> bitmap(handed);
    // Rejects a bitmap with fewer pixels than its size claims, which the copy below would read
    // past. Dividing avoids an overflowing product: a 16 by 16 picture with 255 pixels gives 255 /
    // 16 = 15, less than 16, and is refused. The width is tested first, so the division is never
    // by zero.
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() / static_cast<size_t>(bitmap->width) < static_cast<size_t>(bitmap->height))
        return QImage();
    QImage image(bitmap->width, bitmap->height, QImage::Format_ARGB32);
    // Row y starts at pixel y * width: in a picture 16 wide, row 2 starts at pixel 32 and takes 64
    // bytes.
    for (int y = 0; y < bitmap->height; ++y)
        std::memcpy(image.scanLine(y),
                    &bitmap->pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap->width)],
                    static_cast<size_t>(bitmap->width) * sizeof(uint32_t));
    return image;
}

} // namespace

KxToolsMgr::KxToolsMgr(const std::vector<UINT>& systemIds)
    : m_systemIds(systemIds), m_options(kOptionCount, 0), m_mode(ModeOf(systemIds)) {}

KxToolsMgr::~KxToolsMgr() {
    // An exception leaving a destructor would end the program, so a tool that refuses to close is
    // caught here and the clean-up below still runs.
    try {
        CloseAllTools();
    } catch (KxException* exception) {
        exception->Delete();
    }
    RemoveStateFiles();
    // A bar already destroyed along with its parent window has a null pointer here, and deleting
    // null does nothing.
    for (const QPointer<KxToolBarEx>& bar : m_toolbars)
        delete bar.data();
}

int KxToolsMgr::SetOption(int index, int value) {
    // The negative test has to come before the cast, which would turn -1 into a huge index. A
    // valid call returns the index it was given, not the former value.
    if (index < 0 || static_cast<size_t>(index) >= m_options.size()) throw pf::InvalidArgException();
    m_options[static_cast<size_t>(index)] = value;
    return index;
}

// Gives a null image when the resource is missing or cannot be decoded.
QImage KxToolsMgr::LoadPicture(UINT id) {
    std::vector<BYTE> bytes;
    QImage image;
    if (pf::LoadResourceData("BITMAP", id, bytes))
        image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    return image;
}

char KxToolsMgr::LanguageLetter() {
    const QuorApp* app = QuorGetApp();
    return app ? app->GetLanguageLetter() : '0';
}

// Building the list

void KxToolsMgr::SetToolbarRegistryKey() {
    const std::string program = std::string(kCompanyKey) + kProgramName;
    m_toolbarKey.clear();
    // The first key that opens with these rights wins, the Toolbars key before the program's own.
    // If neither opens, m_toolbarKey stays empty and CleanPass does nothing.
    for (const std::string& path : {program + "\\Toolbars", program}) {
        KxRegKey key;
        if (!key.Open(HKEY_CURRENT_USER, path.c_str(), KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE))
            continue;
        m_toolbarKey = path;
        return;
    }
}

void KxToolsMgr::AddCategoryTools(const CATID& category, int kind, const std::string& source) {
    KxCoObject manager(CLSID_StdComponentCategoriesMgr, CLSCTX_SERVER);
    KxInterface<ICatInformation, IID_ICatInformation> categories(manager);
    IEnumGUID* classes = nullptr;
    // The zero and null pointer mean that no required categories are named; membership of the one
    // category is enough.
    if (FAILED(categories->EnumClassesOfCategories(1, &category, 0, nullptr, &classes)) || !classes) return;
    classes->Reset();
    CLSID clsid{};
    ULONG fetched = 0;
    while (classes->Next(1, &clsid, &fetched) == S_OK && fetched == 1) {
        LPOLESTR progId = nullptr;
        // The command id stays 0 until BuildMenus learns it from the component. Classes without a
        // ProgID are left out, as the ProgID is the only handle kept on a tool.
        if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && progId && *progId)
            m_tools.push_back({progId, source, 0, kind, {}, 0});
        // The string is allocated anew for each class and has to be freed whether or not it was
        // used; null is accepted.
        CoTaskMemFree(progId);
    }
    classes->Release();
}

// The tour is listed only when its key exists under the machine's registry branch. The entry
// carries the key's name in the progId field, has kind -1 and knows its command id from the start.
void KxToolsMgr::AddVisualTour(UINT commandId, const std::string& keyName) {
    KxRegKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, (kCompanyKey + keyName).c_str(), KEY_READ)) return;
    m_tools.push_back({keyName, {}, commandId, -1, {}, 0});
}

void KxToolsMgr::AddToolIfFileExists(const std::string& path, const std::string& name, UINT commandId,
                                     int kind) {
    if (FileExists(path)) m_tools.push_back({name, {}, commandId, kind, {}, 0});
}

// The pointer goes into m_tools and is invalid once the list grows. If several entries share an
// id, the first is found.
const KxDamData* KxToolsMgr::FindTool(UINT commandId) const {
    for (const KxDamData& entry : m_tools)
        if (entry.commandId == commandId) return &entry;
    return nullptr;
}

const KxToolsMgr::BuiltInTool* KxToolsMgr::FindBuiltIn(UINT commandId) const {
    for (const BuiltInTool& tool : BuiltInTools())
        if (tool.commandId == commandId) return &tool;
    return nullptr;
}

bool KxToolsMgr::HasToolOfKind(int kind) const {
    for (const KxDamData& entry : m_tools)
        if (entry.kind == kind) return true;
    return false;
}

// Running the tools

BOOL KxToolsMgr::OnCmdMsg(UINT id) {
    try {
        if (id >= kFirstToolCommand && id <= kLastToolCommand) {
            OnToolCommandRange(id);
            return TRUE;
        }
        // A bar id without a bar falls through to FALSE, so that the command can be handled
        // elsewhere.
        if (id >= kFirstBarCommand && id <= kLastBarCommand && FindToolBarById(id)) {
            OnToggleToolBar(id);
            return TRUE;
        }
    } catch (KxException* exception) {
        // A tool that does not answer as an instrument program must leaves the program as it was.
        exception->Delete();
        // The command was this manager's even though the tool failed, so it is reported as
        // handled.
        return TRUE;
    }
    return FALSE;
}

bool KxToolsMgr::OnUpdateCommand(UINT id, bool& enabled, int& checked) {
    if (id >= kFirstToolCommand && id <= kLastToolCommand) {
        QuorApp* app = QuorGetApp();
        // With a document open the manager gives no verdict on tool commands. Only without one
        // does it disable them and report the state as settled.
        if (app && app->GetActiveDocument()) return false;
        enabled = false;
        return true;
    }
    if (id < kFirstBarCommand || id > kLastBarCommand) return false;
    const KxToolBarEx* bar = FindToolBarById(id);
    if (!bar) return false;
    // Uses the same visibility that OnToggleToolBar flips, so the check mark follows the bar.
    checked = bar->isVisible() ? 1 : 0;
    return true;
}

void KxToolsMgr::OnToolCommandRange(UINT id) {
    QuorApp* app = QuorGetApp();
    // The document is marked before the tool runs, and stays marked even if the tool then fails.
    if (KxDocument* document = app ? app->GetActiveDocument() : nullptr) document->SetModifiedFlag(TRUE);
    OnToolCommand(id);
}

void KxToolsMgr::OpenInstrument(const KxDamData& entry) {
    // A running instrument is only brought forward; its source and language are left as they are.
    // A second argument of 1 attaches to the running object, 0 makes a new one.
    if (IsObjectActive(entry.progId.c_str())) {
        KxCoObject running(entry.progId.c_str(), 1);
        KxInterface<IInstrument2, IID_IInstrument2> instrument(running);
        instrument->Activate();
        return;
    }
    KxCoObject created(entry.progId.c_str(), 0);
    KxInterface<IInstrument2, IID_IInstrument2> instrument(created);
    // The source is given before the window is shown, and only to the acquisition kinds.
    if (IsAcquisitionKind(entry.kind)) instrument->SetSource(pf::BstrIn(entry.source));
    instrument->Show(MainWindowHandle());
    KxInterface<IComponent, IID_IComponent> component(created);
    component->SetLanguage(static_cast<unsigned char>(LanguageLetter()));
}

uint64_t KxToolsMgr::MainWindowHandle() {
    return MainWindowId();
}

void KxToolsMgr::StartVisualTour(const std::string& keyName, const std::string& fileStem) {
    std::string path;
    // The type stays 0 when the key or the value is missing, which selects the player rather than
    // the HTML page.
    int type = 0;
    KxRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, (kCompanyKey + keyName).c_str(), KEY_READ)) {
        key.QueryStringValue(path, "Path");
        key.ReadBinaryInteger(type, "Type");
    }
    const QString folder = QString::fromStdString(path);
    const QString stem = QString::fromStdString(fileStem);
    // For folder T and stem Intro, type 2 opens T/Intro.html in the desktop's browser; any other
    // type starts T/KxVTPlay with T/Intro.Ini as its argument.
    if (type == kHtmlTour) {
        KxOpenUrl(QUrl::fromLocalFile(folder + "/" + stem + ".html"));
        return;
    }
    KxStartDetached(folder + "/" + kTourPlayer, {folder + "/" + stem + ".Ini"});
}

void KxToolsMgr::SetToolsLanguage() {
    const char letter = LanguageLetter();
    for (const KxDamData& entry : m_tools) {
        // Tools that are not running are skipped rather than started; they are told the language
        // when they are created.
        if (!IsObjectActive(entry.progId.c_str())) continue;
        KxCoObject running(entry.progId.c_str(), 1);
        KxInterface<IComponent, IID_IComponent> component(running);
        component->SetLanguage(static_cast<unsigned char>(letter));
    }
}

bool KxToolsMgr::IsAnyToolModified(int kind) const {
    for (const KxDamData& entry : m_tools) {
        // The kind is compared first, so tools of other kinds are not contacted.
        if (entry.kind != kind || !IsObjectActive(entry.progId.c_str())) continue;
        KxCoObject running(entry.progId.c_str(), 1);
        KxInterface<ISerialize2, IID_ISerialize2> state(running);
        // Starting from 0 makes a tool that leaves the value untouched count as unmodified.
        LONG modified = 0;
        state->IsModified(&modified);
        if (modified) return true;
    }
    return false;
}

// Can throw a KxException when a running tool lacks the instrument interface; the tools after it
// are then not asked to close.
void KxToolsMgr::CloseAllTools() {
    for (const KxDamData& entry : m_tools) {
        if (!IsObjectActive(entry.progId.c_str())) continue;
        KxCoObject running(entry.progId.c_str(), 1);
        KxInterface<IInstrument2, IID_IInstrument2> instrument(running);
        instrument->Close();
    }
}

// Menus

bool KxToolsMgr::GetToolMenu(int menuKind, KxDamData& entry, std::unique_ptr<QMenu>& menu) {
    bool created = false;
    const std::unique_ptr<KxCoObject> object = RunningOrNew(entry.progId, created);
    if (!object) return false;
    KxInterface<IMenu, IID_IMenu> menus(*object);
    LONG base = 0;
    menus->GetCommandBase(&base);
    // Writes to the caller's entry even if no menu follows, which is why BuildMenus passes a copy.
    entry.commandId = static_cast<UINT>(base);
    KxInterface<IComponent, IID_IComponent> component(*object);
    // A new component has to know the language before it builds its menu. A running one keeps the
    // language it has.
    if (created) component->SetLanguage(static_cast<unsigned char>(LanguageLetter()));
    pf::Menu* handed = nullptr;
    menus->GetMenu(menuKind, &handed);
    const std::unique_ptr<pf::Menu> data(handed);
    // The result can be true with menu still null, when the component exists but offers no items.
    // Callers have to test both.
    if (data && !data->items.empty()) menu.reset(KxMenu::BuildMenu(*data));
    return true;
}

// The command base itself serves as the command. A false result would make BuildMenus drop the
// tool's menu and leave its entry unchanged.
bool KxToolsMgr::OfferedCommand(const KxDamData&, UINT commandBase, UINT& command) const {
    command = commandBase;
    return true;
}

void KxToolsMgr::BuildMenu(QMenu* mainMenu) {
    Stoppable([&] { BuildMenus(mainMenu); });
}

void KxToolsMgr::BuildToolBars(QWidget* standardToolBar) {
    Stoppable([&] { BuildButtons(standardToolBar); });
}

void KxToolsMgr::TranslateTools() {
    Stoppable([&] { TranslateButtons(); });
}

void KxToolsMgr::UpdateToolsLanguage() {
    Stoppable([&] { SetToolsLanguage(); });
}

void KxToolsMgr::BuildMenus(QMenu* mainMenu) {
    if (!mainMenu) return;
    for (KxDamData& entry : m_tools) {
        // A built-in tool with a menu resource takes it from there and no component is started.
        // One whose menuId is 0 goes on to the instrument test below.
        if (const BuiltInTool* tool = FindBuiltIn(entry.commandId); tool && tool->menuId) {
            KxMenu loaded;
            if (!loaded.LoadMenu(tool->menuId)) continue;
            MergeToolMenu(mainMenu, loaded.GetMenu(), tool->menuOption);
            continue;
        }
        if (!BuildsInstrumentMenu(entry)) continue;
        // Works on a copy so that the list changes only when the tool has both a menu and an
        // accepted command. A category tool refused on the way keeps command id 0 and therefore
        // gets no button either.
        KxDamData copy = entry;
        std::unique_ptr<QMenu> menu;
        if (!GetToolMenu(InstrumentMenuKind(), copy, menu) || !menu) continue;
        UINT command = 0;
        if (!OfferedCommand(copy, copy.commandId, command)) continue;
        copy.commandId = command;
        entry = copy;
        MergeToolMenu(mainMenu, menu.get(), InstrumentMenuOption());
    }
}

// Into the main menu's pop-up of the same title, else at the manager's position for the group.
void KxToolsMgr::MergeToolMenu(QMenu* mainMenu, QMenu* menu, int option) {
    const QList<QAction*> items = menu->actions();
    if (items.isEmpty()) return;
    // The first item's text stands for the whole menu. If the main menu has no such title, the
    // option gives the place: with option 3 set to 4, the menu goes in at position 4.
    int position = KxMenuMerge::FindItemByText(mainMenu, items.front()->text());
    if (position < 0) position = GetOption(option);
    KxMenuMerge::InsertMenuAt(mainMenu, menu, kMergeAtPosition, position);
}

// Toolbars

KxToolBarEx* KxToolsMgr::FindToolBar(const std::string& title) const {
    const QString wanted = QString::fromStdString(title);
    for (const QPointer<KxToolBarEx>& bar : m_toolbars)
        if (bar && bar->windowTitle() == wanted) return bar;
    return nullptr;
}

KxToolBarEx* KxToolsMgr::FindToolBarById(UINT id) const {
    for (const QPointer<KxToolBarEx>& bar : m_toolbars)
        if (bar && bar->GetBarId() == id) return bar;
    return nullptr;
}

KxToolBarEx* KxToolsMgr::ToolBarFor(UINT barId, QWidget* standardToolBar) {
    const ToolBarText* text = nullptr;
    // The loop has no break, so the last text with this id is used.
    for (const ToolBarText& candidate : ToolBarTexts())
        if (candidate.barId == barId) text = &candidate;
    if (!text) return nullptr;
    const std::string title = pf::LoadText(text->titleId);
    // The title in the current language, not the id, decides whether a bar is reused.
    if (KxToolBarEx* bar = FindToolBar(title)) return bar;
    auto* frame = dynamic_cast<KxMainFrame*>(MainWindow());
    if (!frame) return nullptr;
    auto* bar = new KxToolBarEx(frame, title, barId);
    bar->SetMenuTextId(text->menuTextId);
    bar->SetTitleId(text->titleId);
    frame->AddManagerToolBar(bar, qobject_cast<QToolBar*>(standardToolBar));
    // The list holds guarded pointers, so a bar destroyed elsewhere is skipped by the searches
    // instead of dangling.
    m_toolbars.emplace_back(bar);
    return bar;
}

// The picture and tooltip of an entry's button; false when it gets none.
bool KxToolsMgr::ButtonOf(const KxDamData& entry, std::string& tip, QImage& picture) const {
    if (const BuiltInTool* tool = FindBuiltIn(entry.commandId)) {
        // Either a picture or a tip is enough for a button; the missing one is passed as empty.
        if (!tool->bitmapId && !tool->tipId) return false;
        tip = tool->tipId ? pf::LoadText(tool->tipId) : std::string();
        picture = tool->bitmapId ? LoadPicture(tool->bitmapId) : QImage();
        return true;
    }
    bool created = false;
    const std::unique_ptr<KxCoObject> object = RunningOrNew(entry.progId, created);
    if (!object) return false;
    // The component is told the language here even when it was already running, unlike in
    // TranslateButtons.
    tip = ToolTipOf(*object, true, LanguageLetter());
    picture = PictureOf(*object);
    return true;
}

void KxToolsMgr::BuildButtons(QWidget* standardToolBar) {
    if (!MainWindow()) return;
    for (const KxDamData& entry : m_tools) {
        std::string tip;
        QImage picture;
        if (!ButtonOf(entry, tip, picture)) continue;
        KxToolBarEx* bar = ToolBarFor(ToolBarOf(entry), standardToolBar);
        // An id of 0 means that BuildMenus accepted no command for this tool, so a button would
        // have nothing to send.
        if (!bar || entry.commandId == 0) continue;
        bar->AddButton(entry.commandId, tip, picture);
        AfterButton(*bar, entry);
    }
}

void KxToolsMgr::AddToolBarsToViewMenu(QMenu* mainMenu) {
    if (!mainMenu) return;
    auto popupNamed = [](const QMenu* menu, const QString& text) -> QMenu* {
        const QList<QAction*> items = menu->actions();
        // Searches from the end, so the last pop-up with this text is found. Plain items with the
        // same text are passed over, and the text has to match exactly in the current language.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if ((*it)->menu() && (*it)->text() == text) return (*it)->menu();
        return nullptr;
    };
    QMenu* view = popupNamed(mainMenu, QString::fromStdString(pf::LoadText(IDS_VIEW_POPUP)));
    QMenu* toolbars =
        view ? popupNamed(view, QString::fromStdString(pf::LoadText(IDS_TOOLBARS_POPUP))) : nullptr;
    if (!toolbars) return;
    for (const QPointer<KxToolBarEx>& bar : m_toolbars)
        if (bar) bar->InsertIntoMenu(toolbars, 1);
}

void KxToolsMgr::TranslateButtons() {
    for (const QPointer<KxToolBarEx>& bar : m_toolbars) {
        if (!bar) continue;
        // Gets exactly one entry for each action on the bar, in the bar's order, so that tips and
        // buttons can be paired by position.
        std::vector<std::string> tips;
        for (QAction* button : bar->actions()) {
            const UINT id = KxMenu::GetCommandId(button);
            if (const BuiltInTool* tool = FindBuiltIn(id)) {
                tips.push_back(pf::LoadText(tool->tipId));
            } else if (const UINT extra = ExtraButtonTip(id)) {
                tips.push_back(pf::LoadText(extra));
            } else if (const KxDamData* entry = FindTool(id)) {
                bool created = false;
                const std::unique_ptr<KxCoObject> object = RunningOrNew(entry->progId, created);
                // Only a newly made component is told the language. A running one answers in the
                // language it was last given, so SetToolsLanguage has to come first for its tip to
                // follow a change.
                tips.push_back(object ? ToolTipOf(*object, created, LanguageLetter()) : std::string());
            } else {
                // An action that belongs to no tool still takes up a place; without the empty tip,
                // the later ones would shift by one button.
                tips.push_back({});
            }
        }
        bar->ResetToolTips(pf::LoadText(bar->GetTitleId()), tips);
    }
}

void KxToolsMgr::OnToggleToolBar(UINT id) {
    for (const QPointer<KxToolBarEx>& bar : m_toolbars)
        if (bar && bar->GetBarId() == id) bar->setVisible(!bar->isVisible());
}

// The saved layout

void KxToolsMgr::CleanToolbarRegistry() {
    // The fixed range of stale ids is tested first, then the manager's own rule. If the first pass
    // deletes the key, the second cannot open it and returns.
    CleanPass(false);
    CleanPass(true);
}

void KxToolsMgr::CleanPass(bool ownTest) {
    if (m_toolbarKey.empty()) return;
    KxRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_toolbarKey.c_str(), KEY_READ)) return;
    bool fired = false;
    std::string name;
    for (BOOL more = key.EnumFirstSubKey(name); more; more = key.EnumNextSubKey(name)) {
        KxRegKey saved;
        // A subkey without a readable BarID counts as id 0, which lies outside the stale range.
        int barId = 0;
        if (saved.Open(HKEY_CURRENT_USER, (m_toolbarKey + "\\" + name).c_str(), KEY_READ))
            saved.ReadBinaryInteger(barId, "BarID");
        const UINT id = static_cast<UINT>(barId);
        // One hit condemns the whole layout: if one of four saved bars has id 45100, all four are
        // deleted. Once fired is set, the tests are no longer run.
        fired = fired || (ownTest ? DiscardsSavedBar(id) : id >= kFirstStaleBar && id <= kLastStaleBar);
    }
    // The deletion waits until the enumeration has ended and its key is closed, since removing
    // subkeys during the loop would disturb their numbering.
    key.Close();
    if (fired) DeleteRegistryTree(HKEY_CURRENT_USER, m_toolbarKey.c_str());
}
