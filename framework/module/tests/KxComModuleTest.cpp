// The fixture modules, registered into a private registry with the real registration program and
// created by ProgID, answer every equipment interface through the client proxy.
#include "framework/module/KxComModule.h"
#include "fixtures/KxFixtureEquipment.h"
#include "framework/com/KxCOMObject.h"
#include "framework/core/KxListDelete.h"
#include "platform/categories.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// One name serves three purposes: the module's file name without .so, its ProgID, and its subkey
// in the catalogue.
constexpr char kAlpha[] = "KxFixtureAlpha";
constexpr char kBeta[] = "KxFixtureBeta";
// Must equal the class ID that the Alpha fixture registers, since the tests look up its registry
// keys and create the class with it.
constexpr char kAlphaClsid[] = "{6F1C2A10-3B4D-4E5F-8A9B-0C1D2E3F4A51}";
constexpr char kCategory[] = "{F2B58D0B-54CF-11D3-B2F9-0080C8D7F9A2}";
constexpr char kCatalogue[] = "Software\\Quandrel\\Pexal\\Components";

// An unset variable gives an empty string, and the paths built from it then start at the root
// directory.
std::string BinDir() {
    const char* dir = std::getenv("QUOR_BIN_DIR");
    return dir ? dir : "";
}

std::string ModulePath(const std::string& module) {
    // The registration test compares this string with the stored server path, so links and
    // relative parts are resolved first. canonical throws when the module file does not exist.
    return std::filesystem::canonical(BinDir() + "/" + module + ".so").string();
}

// The exit status of the registration program run on module.
int RunRegistration(const std::string& module, bool unregister = false) {
    // The quotes keep a path with spaces in one argument. Error output is dropped because some
    // tests expect the program to fail. Apart from the folders, the command for Alpha reads
    // quor-regsvr -s KxFixtureAlpha.so, with -u added to unregister.
    const std::string command = "'" + BinDir() + "/quor-regsvr' -s " + (unregister ? "-u " : "") + "'" +
                                ModulePath(module) + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code, so the code is unpacked from it. A program
    // ended by a signal has no exit code and gives -1, which a test expecting 0 counts as a
    // failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ClassKey(const std::string& clsid) {
    return "CLSID\\" + clsid;
}

// Gives each test an empty registry folder of its own. The environment variable carries it to the
// registration program, which inherits the environment, and to the registry calls of this process,
// so both see the same keys. Tests therefore register what they need themselves.
class KxComModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array;
        // afterwards it holds the folder's real name.
        char folder[] = "/tmp/quor-comobject-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_registry = folder;
        setenv("QUOR_REGISTRY_DIR", folder, 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_registry); }

    // An assertion in a helper returns from the helper alone: after a failed registration the test
    // goes on to its next line.
    void Register(const char* module) { ASSERT_EQ(RunRegistration(module), 0) << module; }

    std::filesystem::path m_registry;
};

// The record of the last operation the component's equipment reached.
std::string LastOperation(KxCOMObject& component) {
    std::string log;
    // Reading the record does not replace it, so it can be read again to show that later calls
    // left it alone.
    component.GetDescription(log);
    return log;
}

KxUIntArray Path(std::initializer_list<UINT> values) {
    KxUIntArray path;
    path.assign(values);
    return path;
}

KxVector Vector(std::initializer_list<double> values) {
    KxVector vector;
    vector.assign(values);
    return vector;
}

// Exact comparison fits, as the expected coordinates are small whole numbers and halves, which a
// double holds without rounding.
void ExpectPoint(const KxPoint3D& point, double x, double y, double z, double w) {
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    EXPECT_EQ(point.z, z);
    EXPECT_EQ(point.w, w);
}

TEST_F(KxComModuleTest, RegistrationWritesClassKeysCatalogueKeyAndCategoryOnce) {
    Register(kAlpha);
    // The second run must overwrite, not add: the lists of subkeys below still hold one entry
    // each.
    Register(kAlpha);

    std::string value;
    // The empty value name reads the key's default value, where COM looks for the server's path.
    ASSERT_TRUE(pf::RegReadString(HKEY_CLASSES_ROOT, ClassKey(kAlphaClsid) + "\\InprocServer32", "", value));
    EXPECT_EQ(value, ModulePath(kAlpha));
    ASSERT_TRUE(pf::RegReadString(HKEY_CLASSES_ROOT, std::string(kAlpha) + "\\CLSID", "", value));
    EXPECT_EQ(value, kAlphaClsid);
    EXPECT_EQ(pf::RegSubKeys(HKEY_LOCAL_MACHINE, kCatalogue), std::vector<std::string>{kAlpha});
    EXPECT_EQ(pf::RegSubKeys(HKEY_CLASSES_ROOT, ClassKey(kAlphaClsid) + "\\Implemented Categories"),
              std::vector<std::string>{kCategory});

    IUnknown* manager = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_SERVER, IID_ICatInformation,
                               reinterpret_cast<void**>(&manager)),
              S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(kAlphaClsid, &clsid), S_OK);
    EXPECT_EQ(static_cast<ICatInformation*>(manager)->IsClassOfCategories(clsid, 1, &CATID_EquipmentModule, 0,
                                                                          nullptr),
              S_OK);
    manager->Release();
}

TEST_F(KxComModuleTest, UnregistrationRemovesEverythingAndASecondOneFails) {
    Register(kAlpha);
    // Beta is the control: removing Alpha must leave its ProgID key and its catalogue entry in
    // place.
    Register(kBeta);
    EXPECT_EQ(RunRegistration(kAlpha, true), 0);

    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, ClassKey(kAlphaClsid)));
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, kAlpha));
    EXPECT_EQ(pf::RegSubKeys(HKEY_LOCAL_MACHINE, kCatalogue), std::vector<std::string>{kBeta});
    EXPECT_NE(RunRegistration(kAlpha, true), 0);
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CLASSES_ROOT, kBeta));
}

TEST_F(KxComModuleTest, RegistrationThatCannotWriteAnswersFailure) {
    // A plain file stands where a folder would be needed, so no directory can be made below it.
    // This fails for the superuser too, whom missing write permission would not stop.
    const std::filesystem::path blocker = m_registry / "file";
    std::FILE* file = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    setenv("QUOR_REGISTRY_DIR", (blocker / "registry").c_str(), 1);
    EXPECT_NE(RunRegistration(kAlpha), 0);
}

TEST_F(KxComModuleTest, TheEquipmentIsATopLevelComponentWithDrawFlagsOneAndKnowsItself) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    EXPECT_EQ(component.GetName(), kAlpha);
    // Read before another operation can replace it, the record still comes from the equipment's
    // constructor: no owner, and draw flags 1.
    EXPECT_EQ(LastOperation(component), "Constructed top-level 1");
    KxCOMObject active;
    component.GetActiveComponent(active);
    EXPECT_EQ(active, component);
}

// One call through the proxy, its checks on what came back, and the record the equipment made.
struct InterfaceCall {
    const char* label;
    // Makes the call and checks the out-values. An ASSERT that fails in here ends this function
    // alone; the loop still compares the record.
    std::function<void(KxCOMObject&)> call;
    // The exact text the equipment must record. Where an in-out value is recorded, it is the value
    // on entry, and self stands for the component under test.
    std::string operation;
};

// The rows run in this order on one component, so what a setter changes is still in force for the
// rows after it.
const InterfaceCall kInterfaceCalls[] = {
    {"SetLanguage", [](KxCOMObject& c) { c.SetLanguage(48); }, "SetLanguage 48"},
    {"SetUnits", [](KxCOMObject& c) { c.SetUnits(0); }, "SetUnits 0"},
    {"ShowHelp", [](KxCOMObject& c) { c.ShowHelp(); }, "ShowHelp"},
    {"GetToolTipText",
     [](KxCOMObject& c) {
         // The equipment answers with its own record, so the same text proves the path on its way
         // in and the string on its way back.
         std::string text;
         c.GetToolTipText(Path({4, 5, 6}), text);
         EXPECT_EQ(text, "GetToolTipText [4,5,6]");
     },
     "GetToolTipText [4,5,6]"},
    {"GetBitmap",
     [](KxCOMObject& c) {
         // The proxy hands the bitmap over to the unique_ptr, which frees it; 2 by 1 pixels give
         // the two entries expected below.
         std::unique_ptr<KxComBitmap> bitmap;
         c.GetBitmap(bitmap);
         ASSERT_TRUE(bitmap);
         EXPECT_EQ(bitmap->width, 2);
         EXPECT_EQ(bitmap->height, 1);
         EXPECT_EQ(bitmap->pixels, (std::vector<uint32_t>{0xFF302010u, 0xFF605040u}));
     },
     "GetBitmap"},
    {"GetCloseUpView",
     [](KxCOMObject& c) {
         KxPoint3D eye, target;
         int param1 = 0, param2 = 0;
         c.GetCloseUpView(eye, target, param1, param2);
         ExpectPoint(eye, 1, 2, 3, 4);
         ExpectPoint(target, 5, 6, 7, 8);
         EXPECT_EQ(param1, 250);
         EXPECT_EQ(param2, 251);
     },
     "GetCloseUpView"},
    {"SetProperty", [](KxCOMObject& c) { c.SetProperty(1, 37); }, "SetProperty 1 37"},
    {"GetCloseUpViewByKind",
     [](KxCOMObject& c) {
         KxPoint3D eye, target;
         double distance = 0;
         int param1 = 0, param2 = 0;
         EXPECT_EQ(c.GetCloseUpViewByKind(2, eye, target, distance, param1, param2), 1);
         ExpectPoint(eye, 2, 0, 0, 1);
         ExpectPoint(target, 0, 2, 0, 1);
         EXPECT_EQ(distance, 1.5);
         EXPECT_EQ(param1, 20);
         EXPECT_EQ(param2, 40);
     },
     "GetCloseUpViewByKind 2"},
    {"GetCursorKind",
     [](KxCOMObject& c) {
         EXPECT_EQ(c.GetCursorKind(Path({4, 1})), 42);
     },
     "GetCursorKind [4,1]"},
    {"SaveState",
     [](KxCOMObject& c) {
         // The equipment allocates the block and the caller frees it with CoTaskMemFree; a block
         // left behind would also upset the count of allocations at the end of the test.
         BYTE* block = nullptr;
         c.SaveState(3, &block);
         ASSERT_NE(block, nullptr);
         EXPECT_EQ(*block, 3);
         CoTaskMemFree(block);
     },
     "SaveState 3"},
    {"RestoreState",
     [](KxCOMObject& c) {
         BYTE block = 7;
         c.RestoreState(5, &block);
     },
     "RestoreState 5 7"},
    {"MoveLastChildTo", [](KxCOMObject& c) { c.MoveLastChildTo(c, 1); }, "MoveLastChildTo self 1"},
    {"GetChildPath",
     [](KxCOMObject& c) {
         // The path is extended in place: [4] goes in, which is what the record shows, and 9 is
         // added to make [4,9].
         KxUIntArray path = Path({4});
         c.GetChildPath(c, path);
         EXPECT_EQ(path, Path({4, 9}));
     },
     "GetChildPath self [4]"},
    {"GetChild",
     [](KxCOMObject& c) {
         KxCOMObject child;
         c.GetChild(0, child);
         EXPECT_EQ(child, c);
     },
     "GetChild 0"},
    {"SetDocumentIndex", [](KxCOMObject& c) { c.SetDocumentIndex(4); }, "SetDocumentIndex 4"},
    {"GetParent",
     [](KxCOMObject& c) {
         // Starts as a valid proxy, so the null pointer afterwards shows that the call cleared it.
         KxCOMObject parent = c;
         c.GetParent(parent);
         EXPECT_EQ(parent.GetUnknown(), nullptr);
     },
     "GetParent"},
    {"IsAnchored", [](KxCOMObject& c) { EXPECT_EQ(c.IsAnchored(1, 1), 1); }, "IsAnchored 1 1"},
    {"GetTerminalName",
     [](KxCOMObject& c) {
         std::string name;
         c.GetTerminalName(2, name);
         EXPECT_EQ(name, "Alpha port 2");
     },
     "GetTerminalName 2"},
    {"ContainsComponent",
     [](KxCOMObject& c) {
         int found = 0;
         c.ContainsComponent(kAlpha, found);
         EXPECT_EQ(found, 1);
     },
     "ContainsComponent KxFixtureAlpha"},
    {"Initialize", [](KxCOMObject& c) { c.Initialize(); }, "Initialize"},
    {"FindComponents",
     [](KxCOMObject& c) {
         std::vector<KxCOMObject> found;
         c.FindComponents(kAlpha, found);
         ASSERT_EQ(found.size(), 1u);
         EXPECT_EQ(found[0], c);
     },
     "FindComponents KxFixtureAlpha"},
    {"SetMoving", [](KxCOMObject& c) { c.SetMoving(1); }, "SetMoving 1"},
    {"SelectPath",
     [](KxCOMObject& c) {
         c.SelectPath(Path({4, 2}));
     },
     "SelectPath [4,2]"},
    {"GetChildIndex", [](KxCOMObject& c) { EXPECT_EQ(c.GetChildIndex(c), 0); }, "GetChildIndex self"},
    {"SelectComponent",
     [](KxCOMObject& c) {
         void* component = nullptr;
         c.GetUnknown()->QueryInterface(IID_IComponent6, &component);
         static_cast<IComponent6*>(component)->SelectComponent(c.GetUnknown());
         static_cast<IUnknown*>(component)->Release();
     },
     "SelectComponent self"},
    {"SetChannelValues",
     [](KxCOMObject& c) {
         KxVector values = Vector({1.5});
         c.SetChannelValues(3, values);
         EXPECT_EQ(values, Vector({1.5, 3}));
     },
     "SetChannelValues 3 [1.5]"},
    {"ApplyDefaultProperties", [](KxCOMObject& c) { c.ApplyDefaultProperties(Path({4}), 7); },
     "ApplyDefaultProperties [4] 7"},
    {"HasDefaultProperties",
     [](KxCOMObject& c) {
         bool has = false;
         c.HasDefaultProperties(has);
         EXPECT_TRUE(has);
     },
     "HasDefaultProperties"},
    {"HasDefaultPropertiesAt",
     [](KxCOMObject& c) {
         bool has = false;
         c.HasDefaultPropertiesAt(Path({4}), has);
         EXPECT_TRUE(has);
     },
     "HasDefaultPropertiesAt [4]"},
    {"EditDefaultProperties", [](KxCOMObject& c) { c.EditDefaultProperties(); }, "EditDefaultProperties"},
    {"GetWorldPosition",
     [](KxCOMObject& c) {
         // Positions carry w = 1 and directions w = 0, so a translation moves the one and leaves
         // the other alone.
         KxPoint3D position;
         c.GetWorldPosition(position);
         ExpectPoint(position, 1.5, 2.5, 3.5, 1);
     },
     "GetWorldPosition"},
    {"SetPosition", [](KxCOMObject& c) { c.SetPosition(KxPoint3D(1, 2, 3, 1)); }, "SetPosition (1,2,3,1)"},
    {"SetDirection", [](KxCOMObject& c) { c.SetDirection(KxPoint3D(0, 1, 0, 0)); }, "SetDirection (0,1,0,0)"},
    {"GetWorldDirection",
     [](KxCOMObject& c) {
         KxPoint3D direction;
         c.GetWorldDirection(direction);
         ExpectPoint(direction, 0, 1, 0, 0);
     },
     "GetWorldDirection"},
    {"Draw", [](KxCOMObject& c) { c.Draw(4); }, "Draw 4"},
    {"Rotate", [](KxCOMObject& c) { c.Rotate(10.5f); }, "Rotate 10.5"},
    {"CanRotate",
     [](KxCOMObject& c) {
         bool can = false;
         c.CanRotate(can);
         EXPECT_TRUE(can);
     },
     "CanRotate"},
    {"GetTransform",
     [](KxCOMObject& c) {
         // Sixteen different values, 0 to 30 in steps of 2, show a shifted or transposed matrix:
         // element 1 is 2 and element 4 is 8.
         double matrix[16] = {};
         c.GetTransform(matrix);
         for (int i = 0; i < 16; ++i)
             EXPECT_EQ(matrix[i], 2.0 * i);
     },
     "GetTransform"},
    {"GetOrientation",
     [](KxCOMObject& c) {
         float matrix[16] = {};
         c.GetOrientation(matrix);
         for (int i = 0; i < 16; ++i)
             EXPECT_EQ(matrix[i], i + 0.5f);
     },
     "GetOrientation"},
    {"SetDrawFlags", [](KxCOMObject& c) { c.SetDrawFlags(3); }, "SetDrawFlags 3"},
    {"Select", [](KxCOMObject& c) { c.Select(1); }, "Select 1 0"},
    {"SelectEx", [](KxCOMObject& c) { c.SelectEx(1, 1); }, "Select 1 1"},
    {"SetGroupSelected", [](KxCOMObject& c) { c.SetGroupSelected(1); }, "SetGroupSelected 1"},
    {"DrawChildren", [](KxCOMObject& c) { c.DrawChildren(5); }, "DrawChildren 5"},
    {"OnCommand",
     [](KxCOMObject& c) {
         std::string result;
         c.OnCommand(40002, result);
         EXPECT_EQ(result, "OnCommand 40002");
     },
     "OnCommand 40002"},
    {"GetMenu",
     [](KxCOMObject& c) {
         // The first menu has one item and the second stays empty, as a component may answer
         // without a menu. Two calls are made here, and the record shows the later one, GetMenu 2.
         std::unique_ptr<pf::Menu> menu;
         c.GetMenu(1, menu);
         ASSERT_TRUE(menu);
         ASSERT_EQ(menu->items.size(), 1u);
         EXPECT_EQ(menu->items[0].text, "&Open");
         EXPECT_EQ(menu->items[0].id, 40002u);
         std::unique_ptr<pf::Menu> none;
         c.GetMenu(2, none);
         EXPECT_FALSE(none);
     },
     "GetMenu 2"},
    {"OnButtonDown2",
     [](KxCOMObject& c) {
         std::string action;
         // The final 7 is what this method adds to OnButtonDown, which the equipment records with
         // 0 in that place.
         c.OnButtonDown2(1, POINT{10, 20}, KxPoint3D(1, 2, 3, 1), Path({4, 2}), action, 7);
         EXPECT_EQ(action, "OnButtonDown 1 (10,20) (1,2,3,1) [4,2] 7");
     },
     "OnButtonDown 1 (10,20) (1,2,3,1) [4,2] 7"},
    {"OnButtonUp",
     [](KxCOMObject& c) {
         std::string action;
         c.OnButtonUp(2, KxPoint3D(1, 2, 3, 1), action);
         EXPECT_EQ(action, "OnButtonUp 2 (1,2,3,1)");
     },
     "OnButtonUp 2 (1,2,3,1)"},
    {"OnMouseMove",
     [](KxCOMObject& c) {
         c.OnMouseMove(1, POINT{5, 6}, KxPoint3D(0, 0, 1, 1));
     },
     "OnMouseMove 1 (5,6) (0,0,1,1)"},
    {"OnMoveEnd", [](KxCOMObject& c) { c.OnMoveEnd(); }, "OnMoveEnd"},
    {"OnRightButtonDown",
     [](KxCOMObject& c) {
         std::string action;
         c.OnRightButtonDown(1, KxPoint3D(1, 2, 3, 1), Path({4}), action);
         EXPECT_EQ(action, "OnRightButtonDown 1 (1,2,3,1) [4]");
     },
     "OnRightButtonDown 1 (1,2,3,1) [4]"},
    {"Notify", [](KxCOMObject& c) { c.Notify(3, c); }, "Notify 3 self"},
    {"SetTerminalLink", [](KxCOMObject& c) { c.SetTerminalLink(c, 2); }, "SetTerminalLink self 2"},
    {"AttachTo",
     [](KxCOMObject& c) {
         std::string result;
         c.AttachTo(c, KxPoint3D(1, 2, 3, 1), Path({4, 1}), result);
         EXPECT_EQ(result, "AttachTo self (1,2,3,1) [4,1]");
     },
     "AttachTo self (1,2,3,1) [4,1]"},
    {"RemoveLink", [](KxCOMObject& c) { c.RemoveLink(1, c); }, "RemoveLink 1 self"},
    {"PrepareDelete",
     [](KxCOMObject& c) {
         std::string result;
         c.PrepareDelete(result);
         EXPECT_EQ(result, "DELETE_ME");
     },
     "PrepareDelete"},
    {"GetActiveTerminalType",
     [](KxCOMObject& c) {
         int type = 0;
         c.GetActiveTerminalType(type);
         EXPECT_EQ(type, 5);
     },
     "GetActiveTerminalType"},
    {"CanConnect",
     [](KxCOMObject& c) {
         int result = 0;
         c.CanConnect(c, Path({4, 1}), result);
         EXPECT_EQ(result, 1);
     },
     "CanConnect self [4,1]"},
    {"DisconnectTerminal", [](KxCOMObject& c) { c.DisconnectTerminal(2); }, "DisconnectTerminal 2"},
    {"DisconnectAll", [](KxCOMObject& c) { c.DisconnectAll(); }, "DisconnectAll"},
    {"GetTerminalWorldPosition",
     [](KxCOMObject& c) {
         // The x coordinate repeats the terminal, and y tells the four terminal queries apart: 1
         // and 2 for world position and direction, 3 and 4 for the two without World in their
         // names. Answers mixed up between the methods would differ in y.
         KxPoint3D point;
         c.GetTerminalWorldPosition(2, point);
         ExpectPoint(point, 2, 1, 0, 1);
     },
     "GetTerminalWorldPosition 2"},
    {"GetTerminalWorldDirection",
     [](KxCOMObject& c) {
         KxPoint3D point;
         c.GetTerminalWorldDirection(2, point);
         ExpectPoint(point, 2, 2, 0, 0);
     },
     "GetTerminalWorldDirection 2"},
    {"GetTerminalPosition",
     [](KxCOMObject& c) {
         KxPoint3D point;
         c.GetTerminalPosition(1, point);
         ExpectPoint(point, 1, 3, 0, 1);
     },
     "GetTerminalPosition 1"},
    {"GetTerminalDirection",
     [](KxCOMObject& c) {
         KxPoint3D point;
         c.GetTerminalDirection(1, point);
         ExpectPoint(point, 1, 4, 0, 0);
     },
     "GetTerminalDirection 1"},
    {"SnapToTerminal",
     [](KxCOMObject& c) { EXPECT_EQ(c.SnapToTerminal(c, Path({4}), KxPoint3D(0, 0, 0, 1)), 1); },
     "SnapToTerminal self [4] (0,0,0,1)"},
    {"GetFootprint",
     [](KxCOMObject& c) {
         RECT4 rect{};
         c.GetFootprint(rect);
         EXPECT_EQ(rect.left, -10);
         EXPECT_EQ(rect.top, -20);
         EXPECT_EQ(rect.right, 10);
         EXPECT_EQ(rect.bottom, 20);
     },
     "GetFootprint"},
    {"GetBoundingRect",
     [](KxCOMObject& c) {
         RECT4 rect{};
         // The edges are 16 times 1, 2, 3 and 4, so the 16 has to arrive and the four edges have
         // to keep their order.
         c.GetBoundingRect(16, rect, 0);
         EXPECT_EQ(rect.left, 16);
         EXPECT_EQ(rect.top, 32);
         EXPECT_EQ(rect.right, 48);
         EXPECT_EQ(rect.bottom, 64);
     },
     "GetBoundingRect 16"},
    {"FindChildrenInRect",
     [](KxCOMObject& c) {
         std::vector<KxCOMObject> list{c};
         c.FindChildrenInRect(16, 1, 2, 3, 4, list);
         ASSERT_EQ(list.size(), 1u);
         EXPECT_EQ(list[0], c);
     },
     "FindChildrenInRect 16 (1,2,3,4) self"},
    {"DetachFromParent", [](KxCOMObject& c) { EXPECT_EQ(c.DetachFromParent(), 0); }, "DetachFromParent"},
    {"DetachWeakLinks", [](KxCOMObject& c) { EXPECT_EQ(c.DetachWeakLinks(), 0); }, "DetachWeakLinks"},
    {"UpdatePlacement", [](KxCOMObject& c) { c.UpdatePlacement(); }, "UpdatePlacement"},
    {"RestoreConnections", [](KxCOMObject& c) { c.RestoreConnections(); }, "RestoreConnections"},
    {"GetTerminalLink",
     [](KxCOMObject& c) {
         KxCOMObject partner;
         int terminal = 0, kind = 0;
         c.GetTerminalLink(partner, terminal, kind);
         EXPECT_EQ(partner, c);
         EXPECT_EQ(terminal, 2);
         EXPECT_EQ(kind, 3);
     },
     "GetTerminalLink"},
    {"GetSharedEnd",
     [](KxCOMObject& c) {
         KxCOMObject component;
         int end = 0;
         c.GetSharedEnd(component, end);
         EXPECT_EQ(component, c);
         EXPECT_EQ(end, 1);
     },
     "GetSharedEnd"},
    {"AttachToParent", [](KxCOMObject& c) { c.AttachToParent(2, 3, c); }, "AttachToParent 2 3 self"},
    {"SelectMountingTerminal",
     [](KxCOMObject& c) {
         int terminal = 0;
         c.SelectMountingTerminal(16, terminal, c);
         EXPECT_EQ(terminal, 2);
     },
     "SelectMountingTerminal 16 self"},
    {"GetTerminalNode",
     [](KxCOMObject& c) {
         int node = 0;
         c.GetTerminalNode(1, 2, node);
         // 12 holds both arguments in order, the first as the tens digit; 21 would mean they were
         // swapped.
         EXPECT_EQ(node, 12);
     },
     "GetTerminalNode 1 2"},
    {"GetTerminalValue",
     [](KxCOMObject& c) {
         double value = 0;
         c.GetTerminalValue(3, 2, value);
         // 3.2 has no exact binary form, so this check allows a few units in the last place.
         EXPECT_DOUBLE_EQ(value, 3.2);
     },
     "GetTerminalValue 3 2"},
    {"NumberNodes",
     [](KxCOMObject& c) {
         // The running number passes through the call: 5 goes in, 8 comes back, and a caller can
         // hand that on to another component.
         int next = 5;
         c.NumberNodes(1, next);
         EXPECT_EQ(next, 8);
     },
     "NumberNodes 1 5"},
    {"ResetNodes",
     [](KxCOMObject& c) {
         int next = 5;
         c.ResetNodes(1, next);
         EXPECT_EQ(next, 0);
     },
     "ResetNodes 1 5"},
    {"Evaluate",
     [](KxCOMObject& c) {
         // The equipment appends the x value as often as iteration says, here twice, so 3 + 2 = 5
         // entries come back; iteration itself comes back as 3. The record shows the state on
         // entry: residual length 3 and iteration 2.
         KxVector residual = Vector({0, 0, 0});
         int iteration = 2;
         c.Evaluate(1, Vector({2.5}), nullptr, residual, &iteration);
         EXPECT_EQ(residual, Vector({0, 0, 0, 2.5, 2.5}));
         EXPECT_EQ(iteration, 3);
     },
     "Evaluate 1 [2.5] 0 3 2"},
    {"Integrate",
     [](KxCOMObject& c) {
         int flags = 1;
         bool changed = false;
         c.Integrate(1, Vector({1}), 0.01, flags, changed);
         EXPECT_EQ(flags, 5);
         EXPECT_TRUE(changed);
     },
     "Integrate 1 [1] 0.01 1 0"},
    {"SetModified", [](KxCOMObject& c) { c.SetModified(1, 2); }, "SetModified 1 2"},
    {"BeginRebuild", [](KxCOMObject& c) { c.BeginRebuild(1); }, "BeginRebuild 1"},
    {"PropagateState",
     [](KxCOMObject& c) {
         int state = 1;
         c.PropagateState(1, state, 2, 1);
         EXPECT_EQ(state, 2);
     },
     "PropagateState 1 1 2 1"},
    {"GetTerminalState",
     [](KxCOMObject& c) {
         int state = 0;
         c.GetTerminalState(1, state, 2);
         EXPECT_EQ(state, 1);
     },
     "GetTerminalState 1 2"},
    {"AdjustTimeStep",
     [](KxCOMObject& c) {
         double dt = 0.5;
         c.AdjustTimeStep(1, Vector({1}), dt);
         EXPECT_EQ(dt, 0.25);
     },
     "AdjustTimeStep 1 [1] 0.5"},
    {"UpdateStates",
     [](KxCOMObject& c) {
         int flags = 1;
         bool changed = false;
         c.UpdateStates(8, flags, changed);
         EXPECT_EQ(flags, 9);
         EXPECT_TRUE(changed);
     },
     "UpdateStates 8 1"},
    {"CheckSolution",
     [](KxCOMObject& c) {
         int restart = 0;
         c.CheckSolution(1, Vector({1, 2}), 0, restart);
         EXPECT_EQ(restart, 2);
     },
     "CheckSolution 1 [1,2] 0"},
};

TEST_F(KxComModuleTest, EveryInterfaceCallReachesItsOperationWithItsArgumentsConverted) {
    Register(kAlpha);
    // Memory that crosses the interface changes owner, so a missed free would go unnoticed in the
    // calls themselves. Comparing the number of outstanding blocks before and after catches it.
    const long blocks = pf::TaskMemOutstanding();
    {
        // The inner scope releases the component before the blocks are counted again; blocks it
        // still held would look like leaks.
        KxCOMObject component;
        ASSERT_TRUE(component.Create(kAlpha));
        for (const InterfaceCall& call : kInterfaceCalls) {
            SCOPED_TRACE(call.label);
            call.call(component);
            EXPECT_EQ(LastOperation(component), call.operation);
        }
    }
    EXPECT_EQ(pf::TaskMemOutstanding(), blocks);
}

// Interface methods that the proxy does not call, reached directly.
TEST_F(KxComModuleTest, MethodsOutsideTheProxyReachTheirOperations) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    IUnknown* identity = component.GetUnknown();
    // Returns a borrowed pointer: the reference is released at once and component keeps the object
    // alive. The caller must cast it to the interface named by iid, as a void pointer carries no
    // type.
    auto part = [&](REFIID iid) {
        void* pointer = nullptr;
        EXPECT_EQ(identity->QueryInterface(iid, &pointer), S_OK);
        static_cast<IUnknown*>(pointer)->Release();
        return pointer;
    };
    auto* graphic = static_cast<IGraphicObject3*>(part(IID_IGraphicObject3));
    auto* mouse = static_cast<IMouseEvent3D2*>(part(IID_IMouseEvent3D2));

    POINT3D point{1, 2, 3, 1};
    EXPECT_EQ(graphic->SetPosition(&point), S_OK);
    POINT3D read{};
    EXPECT_EQ(graphic->GetPosition(&read), S_OK);
    EXPECT_EQ(read.x + read.y + read.z + read.w, 7.0);
    EXPECT_EQ(graphic->GetDirection(&read), S_OK);
    EXPECT_EQ(LastOperation(component), "GetDirection");

    LONG pathData[] = {4, 2};
    LONGARRAY path{2, pathData};
    // The three reserved methods answer S_OK without reaching the equipment, so the record still
    // reads GetDirection.
    EXPECT_EQ(graphic->ReservedPoint(&path, &point), S_OK);
    EXPECT_EQ(graphic->ReservedPath(&path), S_OK);
    EXPECT_EQ(graphic->ReservedPath2(&path), S_OK);
    EXPECT_EQ(LastOperation(component), "GetDirection");

    POINT screen{10, 20};
    BSTR action = nullptr;
    EXPECT_EQ(mouse->OnButtonDown(1, &screen, &point, &path, &action), S_OK);
    EXPECT_STREQ(action, "OnButtonDown 1 (10,20) (1,2,3,1) [4,2] 0");
    SysFreeString(action);
    EXPECT_EQ(mouse->OnButtonDblClk(2, &point), S_OK);
    EXPECT_EQ(LastOperation(component), "OnButtonDblClk 2 (1,2,3,1)");

    // Two parallel arrays: entry i of kinds belongs to entry i of views. The record lists them as
    // pairs, 2 with 900 and 3 with 450.
    LONG kinds[] = {2, 3};
    KxCloseParam views[2];
    views[0].eyeDistance = 900;
    views[1].eyeDistance = 450;
    EXPECT_EQ(static_cast<IComponent2*>(part(IID_IComponent2))->SetCloseUpViews(2, kinds, views), S_OK);
    EXPECT_EQ(LastOperation(component), "SetCloseUpViews 2 [2,900,3,450]");
    EXPECT_EQ(static_cast<IComponent4*>(part(IID_IComponent4))->Reserved(), S_OK);
    EXPECT_EQ(LastOperation(component), "ComponentReserved");
}

TEST_F(KxComModuleTest, BaseOperationsAnswerThroughTheModule) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    int value = 0;
    component.AllowsMultiple(value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(component.QueryState(), 0);
    EXPECT_EQ(component.GetPartCount(), 3);
    component.GetCommandBase(value);
    EXPECT_EQ(value, 40001);
    component.AcceptsTerminalType(1, value);
    EXPECT_EQ(value, 1);

    component.SetName("Valve 2");
    std::string text;
    component.GetLabel(text);
    EXPECT_EQ(text, "Valve 2");
    component.Rotate(10.0f);
    // The offset is added for display alone: the angle stays 10 and the shown angle is 10 + 5 =
    // 15.
    component.SetRotationOffset(5.0);
    EXPECT_EQ(component.GetAngle(), 10.0f);
    EXPECT_EQ(component.GetDisplayAngle(), 15.0);

    component.SetActivePart(3);
    component.GetActivePart(value);
    EXPECT_EQ(value, 3);
}

TEST_F(KxComModuleTest, InterfacesTheModuleLacksGiveTheProxyDefaults) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    // Puts a known record in place. It must still be there at the end, which shows that none of
    // the calls in between left a record with the equipment.
    component.Initialize();
    EXPECT_EQ(component.GetActivePartKind(), -1);
    EXPECT_EQ(component.GetPropertiesInterface(), nullptr);
    int flags = 3;
    bool changed = false;
    component.CollectChanges(8, flags, changed);
    EXPECT_EQ(flags, 3);
    EXPECT_FALSE(changed);
    KxVector values = Vector({1});
    component.AppendElements(values);
    EXPECT_EQ(values, Vector({1}));
    component.HighlightNode(2);
    component.SetACNetwork(1);
    EXPECT_EQ(LastOperation(component), "Initialize");
}

TEST_F(KxComModuleTest, NullComponentsOfNotifyAndAttachToReachNothing) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    component.Initialize();
    // A null proxy as the other component stops the call before the equipment, so Initialize stays
    // the last record.
    component.Notify(1, KxCOMObject());
    std::string result = "unchanged";
    component.AttachTo(KxCOMObject(), KxPoint3D(), Path({4}), result);
    EXPECT_EQ(LastOperation(component), "Initialize");
}

TEST_F(KxComModuleTest, ReferencesAreExactAndTheLastReleaseLetsTheModuleUnload) {
    Register(kAlpha);
    IUnknown* component = nullptr;
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(kAlphaClsid, &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&component)),
              S_OK);
    // RTLD_NOLOAD gives a handle just when the module is already loaded. The handle also keeps the
    // library mapped, so DllCanUnloadNow can still be called after the component is gone; dlclose
    // at the end pairs with it.
    void* module = dlopen(ModulePath(kAlpha).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(module, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE);

    // AddRef and Release return the new count: 2 and back to 1 means that this pointer is the sole
    // reference.
    EXPECT_EQ(component->AddRef(), 2u);
    EXPECT_EQ(component->Release(), 1u);
    {
        KxCOMObject proxy(component);
        KxCOMObject active;
        proxy.GetActiveComponent(active);
        proxy.Notify(3, proxy);
        // The first round has given active its reference, so this is the steady count. Repeating
        // the same calls must not change it; a reference leaked in the second round would raise
        // it.
        const ULONG held = component->AddRef();
        component->Release();
        proxy.GetActiveComponent(active);
        proxy.Notify(3, proxy);
        EXPECT_EQ(component->AddRef(), held);
        component->Release();
    }
    EXPECT_EQ(component->AddRef(), 2u);
    EXPECT_EQ(component->Release(), 1u);
    EXPECT_EQ(component->Release(), 0u);
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(module);
}

TEST_F(KxComModuleTest, AHeldFactoryOrServerLockKeepsTheModuleLoaded) {
    Register(kAlpha);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(kAlphaClsid, &clsid), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    void* module = dlopen(ModulePath(kAlpha).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(module, "DllCanUnloadNow"));
    // No component exists here; the held factory is what keeps the module in use.
    EXPECT_EQ(canUnload(), S_FALSE);

    // A non-null outer object asks for aggregation, which the factory refuses; the factory itself
    // serves as that pointer. The refusal must also clear object.
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    // The lock is taken before the factory is given up, so the module stays in use through the
    // server lock alone.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    EXPECT_EQ(canUnload(), S_FALSE);

    // The former pointer was released, so a new factory is fetched to undo the lock.
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    // One unlock more than there were locks. The extra call must not eat into the count held by
    // the factory, so the module still refuses to unload until factory is released.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    factory->Release();
    EXPECT_EQ(canUnload(), S_OK);
    // The test's own handle has to go first, since it would keep the library mapped after
    // CoFreeUnusedLibraries; then a null result from the RTLD_NOLOAD call shows that the module is
    // really out of the process.
    dlclose(module);

    CoFreeUnusedLibraries();
    EXPECT_EQ(dlopen(ModulePath(kAlpha).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(KxComModuleTest, EachModuleLoadsItsOwnTextUnderTheSameId) {
    Register(kAlpha);
    Register(kBeta);
    KxCOMObject alpha, beta;
    ASSERT_TRUE(alpha.Create(kAlpha));
    ASSERT_TRUE(beta.Create(kBeta));
    std::string name;
    // Beta is asked after Alpha was loaded, and Alpha after Beta has answered, so neither module's
    // text may hide the other's.
    beta.GetTerminalName(1, name);
    EXPECT_EQ(name, "Beta port 1");
    alpha.GetTerminalName(1, name);
    EXPECT_EQ(name, "Alpha port 1");
    std::string own;
    // The test program itself has no text under this number, so the names above came from the
    // modules.
    EXPECT_FALSE(pf::LoadString(1001, own));
}

TEST_F(KxComModuleTest, ModuleCodeSeesTheProgramFileTitle) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    std::string title;
    component.GetLabelPrefix(title);
    // The title is the test program's, not the module's, although module code asks for it.
    // Renaming the test binary breaks this check.
    EXPECT_EQ(title, "framework_comobject_test");
}

// Whatever an operation raises, the method answers a result code and the out-values hold their empty
// values; the methods that always answer S_OK still do.
TEST_F(KxComModuleTest, NoExceptionLeavesTheModule) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    IUnknown* identity = component.GetUnknown();
    auto part = [&](REFIID iid) {
        void* pointer = nullptr;
        EXPECT_EQ(identity->QueryInterface(iid, &pointer), S_OK);
        static_cast<IUnknown*>(pointer)->Release();
        return pointer;
    };
    auto* component3 = static_cast<IComponent3*>(part(IID_IComponent3));
    auto* component2 = static_cast<IComponent2*>(part(IID_IComponent2));
    auto* connection2 = static_cast<IConnection2*>(part(IID_IConnection2));
    auto* calcul = static_cast<ICalcul*>(part(IID_ICalcul));
    // A pointer that must not be followed: the method has to overwrite it with null, not read or
    // free it.
    BSTR garbage = reinterpret_cast<BSTR>(0x1234);

    for (int failure = 1; failure <= 4; ++failure) {
        SCOPED_TRACE(failure);
        // Selects one of four ways for the fixture's operations to raise. It stays in force until
        // set again, so each pass starts by choosing its own.
        component.SetProperty(kFixtureFailureProperty, failure);
        BSTR name = garbage;
        EXPECT_EQ(component3->GetTerminalName(1, &name), E_NOTIMPL);
        EXPECT_EQ(name, nullptr);
        // The record is made although the call failed, so the operation was reached and the
        // failure came from inside it.
        EXPECT_EQ(LastOperation(component), "GetTerminalName 1");
        LONG node = 77;
        EXPECT_EQ(calcul->GetTerminalNode(1, 1, &node), E_NOTIMPL);
        EXPECT_EQ(node, 0);
        LONG pathData[] = {4};
        LONGARRAY path{1, pathData};
        LONG cursor = 77;
        // This method answers S_OK in spite of the failure, and the zero in place of 77 is what
        // the caller gets.
        EXPECT_EQ(component2->GetCursorKind(&path, &cursor), S_OK);
        EXPECT_EQ(cursor, 0);
        EXPECT_EQ(LastOperation(component), "GetCursorKind [4]");
        LONG anchored = 77;
        EXPECT_EQ(component2->IsAnchored(1, 1, &anchored), S_OK);
        EXPECT_EQ(anchored, 0);
        RECT4 rect{9, 9, 9, 9};
        EXPECT_EQ(connection2->GetFootprint(&rect), S_OK);
        EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
        IUnknown* partner = identity;
        LONG terminal = 77, kind = 77;
        EXPECT_EQ(connection2->GetTerminalLink(&partner, &terminal, &kind), S_OK);
        EXPECT_EQ(partner, nullptr);
        EXPECT_EQ(terminal, 0);
    }
}

TEST_F(KxComModuleTest, BadTerminalsPartsPathsAndPointersAreRefusedAtTheInterface) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    IUnknown* identity = component.GetUnknown();
    void* pointer = nullptr;
    ASSERT_EQ(identity->QueryInterface(IID_IComponent3, &pointer), S_OK);
    auto* component3 = static_cast<IComponent3*>(pointer);
    ASSERT_EQ(identity->QueryInterface(IID_IComponent5, &pointer), S_OK);
    auto* component5 = static_cast<IComponent5*>(pointer);
    ASSERT_EQ(identity->QueryInterface(IID_IComponent, &pointer), S_OK);
    auto* component1 = static_cast<IComponent*>(pointer);

    // Sets the record that the refused calls below must leave in place; a bad argument may not get
    // as far as the equipment.
    component.Initialize();
    // Terminals count from 1 and this equipment has two, so 0 and 3 are the nearest numbers
    // outside the range.
    for (LONG terminal : {0, 3, -1}) {
        BSTR name = nullptr;
        EXPECT_EQ(component3->GetTerminalName(terminal, &name), E_NOTIMPL) << terminal;
        EXPECT_EQ(name, nullptr);
    }
    EXPECT_EQ(component1->SetActivePart(4), E_NOTIMPL);
    EXPECT_EQ(component1->SetActivePart(-1), E_NOTIMPL);
    // Three kinds of bad path follow: no entries, a count of 2 without data, and no array at all.
    // The data pointer must be checked as well as the count before it is read.
    LONGARRAY empty{0, nullptr};
    EXPECT_EQ(component5->SelectPath(&empty), E_NOTIMPL);
    LONGARRAY broken{2, nullptr};
    EXPECT_EQ(component5->SelectPath(&broken), E_NOTIMPL);
    EXPECT_EQ(component5->SelectPath(nullptr), E_NOTIMPL);
    EXPECT_EQ(component3->GetTerminalName(1, nullptr), E_NOTIMPL);
    EXPECT_EQ(LastOperation(component), "Initialize");
    component3->Release();
    component5->Release();
    component1->Release();
}

TEST_F(KxComModuleTest, InOutArraysGrowTheCallersBlockOnlyWhenFull) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    void* pointer = nullptr;
    ASSERT_EQ(component.GetUnknown()->QueryInterface(IID_ICalcul, &pointer), S_OK);
    auto* calcul = static_cast<ICalcul*>(pointer);

    // The residual is extended where it lies: a block with room takes the values in place, as
    // the calculator's block sized for the whole network does along its list of components.
    double xData[] = {4.0};
    DOUBLEARRAY x{1, xData};
    // Room for four values with none in use: count says how many are filled, not how many fit.
    DOUBLEARRAY residual{0, static_cast<double*>(CoTaskMemAlloc(4 * sizeof(double)))};
    double* const block = residual.data;
    LONG iteration = 2;
    ASSERT_EQ(calcul->Evaluate(1, &x, nullptr, &residual, &iteration), S_OK);
    ASSERT_EQ(residual.count, 2);
    // Set again before each call because Evaluate changes it. One more value makes 2 + 1 = 3,
    // which fits the room for four.
    iteration = 1;
    ASSERT_EQ(calcul->Evaluate(1, &x, nullptr, &residual, &iteration), S_OK);
    ASSERT_EQ(residual.count, 3);
    EXPECT_EQ(residual.data, block) << "room enough: no new block";
    // A value that Evaluate does not append here, to show that growth keeps the old contents.
    // Eight more make 3 + 8 = 11, beyond the four that fit.
    residual.data[0] = 1.0;
    iteration = 8;
    ASSERT_EQ(calcul->Evaluate(1, &x, nullptr, &residual, &iteration), S_OK);
    ASSERT_EQ(residual.count, 11);
    EXPECT_EQ(residual.data[0], 1.0) << "what the caller held stays when the block grows";
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(residual.data[i], 4.0);
    // Frees the current block and not the pointer saved at the start, which is no longer valid
    // once the array has moved.
    CoTaskMemFree(residual.data);
    calcul->Release();
}

// The array may move when it grows, so the caller gets the new one back even when the operation
// then fails.
TEST_F(KxComModuleTest, PrepareDeleteExHandsBackTheGrownListAlsoWhenTheOperationFails) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    // 0 leaves the operation working and 1 makes it raise.
    for (int failure : {0, 1}) {
        SCOPED_TRACE(failure);
        component.SetProperty(kFixtureFailureProperty, failure);
        KxListDelete list;
        int mode = 1, count = -1;
        std::string result;
        EXPECT_EQ(component.PrepareDeleteEx(mode, count, list, result), 0);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(list.GetData()[0], component.GetUnknown());
        EXPECT_EQ(result, failure ? "" : "DELETE_ME");
        // mode is changed just on success: 1 becomes 2, and after a failure the caller finds its
        // own 1 again.
        EXPECT_EQ(mode, failure ? 1 : 2);
        list.Release();
    }
}

TEST_F(KxComModuleTest, ComponentListsAreFreshArraysEvenWhenEmpty) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    void* pointer = nullptr;
    ASSERT_EQ(component.GetUnknown()->QueryInterface(IID_IComponent5, &pointer), S_OK);
    auto* component5 = static_cast<IComponent5*>(pointer);
    BSTR name = SysAllocString("KxNothing");
    LONG count = -1;
    IUnknown** list = nullptr;
    // Finding nothing is not an error: the answer is a count of 0 with an array that is allocated
    // all the same, which the caller must free.
    EXPECT_EQ(component5->FindComponents(&name, &count, &list), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_NE(list, nullptr);
    CoTaskMemFree(list);
    SysFreeString(name);
    component5->Release();

    ASSERT_EQ(component.GetUnknown()->QueryInterface(IID_ISerialize, &pointer), S_OK);
    auto* serialize = static_cast<ISerialize*>(pointer);
    // With a null first argument, count and list must come back untouched; the 7 and the
    // sentinel's address would reveal a write.
    IUnknown* sentinel[1] = {nullptr};
    count = 7;
    list = sentinel;
    EXPECT_EQ(serialize->CollectObjects(nullptr, 0, &count, &list), S_OK);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(list, sentinel);

    // After SetUnits(2) the fixture hands out two objects, the second of them the component
    // itself.
    component.SetUnits(2);
    std::vector<KxCOMObject> collected;
    component.CollectObjects(nullptr, collected);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[1], component);
    serialize->Release();
}

TEST_F(KxComModuleTest, AStoredComponentLeavesTheCallersFileRightAfterItsData) {
    Register(kAlpha);
    KxCOMObject component;
    ASSERT_TRUE(component.Create(kAlpha));
    component.SetDocumentIndex(6);
    const std::string path = (m_registry / "document").string();
    {
        pf::File file(path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        // Marker numbers stand before and after the component's data. Reading back 22 at the end
        // shows that the component consumed exactly what it had written.
        archive << int32_t{11};
        component.Serialize(archive);
        std::vector<KxCOMObject> list{component};
        component.CollectObjects(&archive, list);
        archive << int32_t{22};
        archive.Close();
    }
    EXPECT_EQ(LastOperation(component), "CollectObjects 0 [self]");
    // Clears the index, so the 6 in the record after loading can come from nowhere but the file.
    component.SetDocumentIndex(0);
    pf::File file(path, pf::File::modeRead);
    pf::Archive archive(file, pf::Archive::load);
    int32_t value = 0;
    archive >> value;
    EXPECT_EQ(value, 11);
    // Loading has to follow the order of storing: first number, component, collected objects,
    // second number.
    component.Serialize(archive);
    EXPECT_EQ(LastOperation(component), "Serialize 1 6");
    std::vector<KxCOMObject> list{component};
    component.CollectObjects(&archive, list);
    archive >> value;
    EXPECT_EQ(value, 22);
}

} // namespace
