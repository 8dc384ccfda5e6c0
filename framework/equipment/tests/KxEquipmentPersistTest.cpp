// The equipment stream: a tree of components from the tree test modules, registered into a private
// registry, is stored on a file and read back; older stream versions load; damaged streams and
// components that are not equipment modules stop the load.
#include "fixtures/KxTreeEquipment.h"
#include "framework/com/KxCOMObject.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/module/KxComBase.h"
#include "platform/archive.h"
#include "platform/com.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace {

using circuittest::Child;
using circuittest::SerializeOn;

constexpr char kAlpha[] = "KxTreeAlpha";
constexpr char kBeta[] = "KxTreeBeta";
constexpr char kFloor[] = "KxTreeFloor";
constexpr char kWire[] = "KxWireBanana";
constexpr int32_t kSentinel = 0x5EED;

std::string BinDir() {
    const char* dir = std::getenv("QUOR_BIN_DIR");
    return dir ? dir : "";
}

std::string ModulePath(const std::string& module) {
    return std::filesystem::canonical(BinDir() + "/" + module + ".so").string();
}

int RunRegistration(const std::string& module) {
    const std::string command = "'" + BinDir() + "/quor-regsvr' -s '" + ModulePath(module) + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The values a component's stream carries, without the record of the loader's calls.
std::string Values(KxCOMObject& component) {
    std::string text;
    component.GetDescription(text);
    return text.substr(0, text.find(" | "));
}

std::string Calls(KxCOMObject& component) {
    std::string text;
    component.GetDescription(text);
    return text.substr(text.find(" | ") + 3);
}

// A graphic part as the equipment stream holds it.
class Placement : public KxGraphicObject {
public:
    Placement() : KxGraphicObject(nullptr) {}
    void DrawGeometry(int) override {}
};

void WriteGraphicPart(pf::Archive& archive, const KxPoint3D& position, double angle, int color) {
    Placement placement;
    placement.SetPosition(position);
    placement.SetDirection(KxPoint3D(0, 1, 0, 0));
    placement.SetAngle(angle);
    placement.SetColor(color);
    placement.Serialize(archive);
}

KxEquipment* MakePlainEquipment() {
    return new KxEquipment(nullptr);
}

// A wire already plugged into a jack: its end at the jack leads to the component at its far end.
class PluggedWire : public KxComBase, public IWire {
public:
    explicit PluggedWire(const KxCOMObject& farEnd) : KxComBase(&MakePlainEquipment), m_farEnd(farEnd) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object || iid != IID_IWire) return KxComBase::QueryInterface(iid, object);
        AddRef();
        *object = static_cast<IWire*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return KxComBase::AddRef(); }
    ULONG Release() override { return KxComBase::Release(); }

    HRESULT GetEndComponent(LONG end, IUnknown** component) override {
        *component = end == 2 ? m_farEnd.GetUnknown() : nullptr;
        return S_OK;
    }
    HRESULT GetEndConnection(LONG, IUnknown**, LONG*) override { return E_NOTIMPL; }
    HRESULT FindEndComponent(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT IsEndLinkedTo(LONG, IUnknown*, LONG*) override { return E_NOTIMPL; }

private:
    KxCOMObject m_farEnd;
};

class KxEquipmentPersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/quor-persist-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        setenv("QUOR_REGISTRY_DIR", folder, 1);
        for (const char* module : {kAlpha, kBeta, kFloor, kWire})
            ASSERT_EQ(RunRegistration(module), 0) << module;
        m_path = (m_folder / "tree.bin").string();
    }
    void TearDown() override {
        for (KxCOMObject& root : m_roots)
            Unmount(root);
        m_roots.clear();
        std::filesystem::remove_all(m_folder);
    }

    KxCOMObject Create(const char* progId) {
        KxCOMObject component;
        EXPECT_TRUE(component.Create(progId)) << progId;
        return component;
    }
    KxCOMObject CreateRoot(const char* progId) {
        m_roots.push_back(Create(progId));
        return m_roots.back();
    }
    // Children and parents hold each other: the tree is taken apart so that every module goes.
    void Unmount(KxCOMObject& component) {
        for (KxCOMObject child = Child(component, 0); child.GetUnknown(); child = Child(component, 0)) {
            Unmount(child);
            component.RemoveLink(kxChildLink, child);
            child.RemoveLink(kxParentLink, component);
        }
    }
    void Mount(KxCOMObject& child, KxCOMObject& parent) { child.AttachToParent(kxParentLink, -1, parent); }

    void Store(KxCOMObject& root) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        ASSERT_EQ(SerializeOn(root, archive), S_OK);
        archive << kSentinel;
        archive.Close();
    }
    // Writes a stream by hand, followed by the sentinel.
    void Write(const std::function<void(pf::Archive&)>& body) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        body(archive);
        archive << kSentinel;
        archive.Close();
    }
    // The component's answer; on success the sentinel must follow its data exactly.
    HRESULT Load(KxCOMObject& root) {
        pf::File file(m_path, pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        const HRESULT result = SerializeOn(root, archive);
        if (result != S_OK) return result;
        int32_t sentinel = 0;
        archive >> sentinel;
        EXPECT_EQ(sentinel, kSentinel);
        uint8_t extra = 0;
        EXPECT_THROW(archive >> extra, pf::ArchiveException);
        return result;
    }

    // root (alpha) holds first (beta) and second (alpha); first holds a grandchild (beta). Each has
    // values of its own.
    KxCOMObject BuildTree() {
        KxCOMObject root = CreateRoot(kAlpha);
        KxCOMObject first = Create(kBeta);
        KxCOMObject second = Create(kAlpha);
        KxCOMObject grandchild = Create(kBeta);
        Mount(first, root);
        Mount(second, root);
        Mount(grandchild, first);
        root.SetUnits(2);
        int value = 1;
        for (KxCOMObject* component : {&root, &first, &second, &grandchild}) {
            component->SetProperty(kTreeSetting, value * 3);
            component->SetProperty(kTreeColor, value + 4);
            component->SetPosition(KxPoint3D(value * 10.5, -value * 2.25, value * 0.125, 0));
            component->SetDirection(KxPoint3D(0, 0, 1, 0));
            component->SetName("Part " + std::to_string(value));
            component->Rotate(static_cast<float>(value * 7.5));
            component->SetRotationOffset(value * 1.5);
            ++value;
        }
        return root;
    }

    // A version-1 root that announces three children and holds a beta, then second: a load that refuses
    // second stops there.
    void WriteBetaThen(const std::string& second) {
        Write([&](pf::Archive& archive) {
            archive << int32_t{1};
            WriteGraphicPart(archive, KxPoint3D(1, 2, 3, 0), 0.0, 6);
            archive << 0.0 << int32_t{3};
            archive.WriteString(kBeta);
            archive << int32_t{-1} << int32_t{1};
            WriteGraphicPart(archive, KxPoint3D(4, 5, 6, 0), 0.0, 7);
            archive << 0.0 << int32_t{0};
            archive.WriteString(second);
            archive << int32_t{-1} << int32_t{1};
            WriteGraphicPart(archive, KxPoint3D(7, 8, 9, 0), 0.0, 8);
            archive << 0.0 << int32_t{0};
        });
    }

    // A bench whose terminal 1 holds a banana wire (version 3, link terminal 1).
    void WriteBenchWithWire(int32_t terminal) {
        Write([&](pf::Archive& archive) {
            archive << int32_t{3};
            WriteGraphicPart(archive, KxPoint3D(1, 2, 3, 0), 0.0, 6);
            KxMemoryArchive state(16);
            state.WriteInt(1).WriteDouble(0.5);
            state.Serialize(archive);
            archive << 0.0;
            archive.WriteString("Bench");
            archive << int32_t{1};
            archive.WriteString(kWire);
            archive << terminal << int32_t{3};
            WriteGraphicPart(archive, KxPoint3D(4, 5, 6, 0), 0.0, 7);
            KxMemoryArchive wireState(16);
            wireState.WriteInt(1).WriteDouble(0.25);
            wireState.Serialize(archive);
            archive << 0.0;
            archive.WriteString("Wire");
            archive << int32_t{0};
        });
    }

    std::filesystem::path m_folder;
    std::string m_path;
    std::vector<KxCOMObject> m_roots;
};

TEST_F(KxEquipmentPersistTest, AThreeLevelTreeReadsBackWithEveryValueEqual) {
    KxCOMObject saved = BuildTree();
    Store(saved);

    KxCOMObject loaded = CreateRoot(kAlpha);
    loaded.SetUnits(2);
    ASSERT_EQ(Load(loaded), S_OK);
    EXPECT_EQ(Values(loaded), Values(saved));
    for (int i : {0, 1}) {
        KxCOMObject savedChild = Child(saved, i);
        KxCOMObject loadedChild = Child(loaded, i);
        ASSERT_TRUE(loadedChild.GetUnknown()) << i;
        EXPECT_EQ(Values(loadedChild), Values(savedChild)) << i;
        EXPECT_EQ(Calls(loadedChild), "setName=1 initialize=1") << i;
    }
    KxCOMObject savedFirst = Child(saved, 0);
    KxCOMObject loadedFirst = Child(loaded, 0);
    KxCOMObject loadedGrandchild = Child(loadedFirst, 0);
    ASSERT_TRUE(loadedGrandchild.GetUnknown());
    KxCOMObject savedGrandchild = Child(savedFirst, 0);
    EXPECT_EQ(Values(loadedGrandchild), Values(savedGrandchild));
    EXPECT_EQ(loadedGrandchild.GetName(), kBeta);

    // Mounted by the loader: the children name the loaded root as their parent.
    KxCOMObject parent;
    loadedFirst.GetParent(parent);
    EXPECT_EQ(parent, loaded);
}

TEST_F(KxEquipmentPersistTest, CollectingATreeListsItDepthFirst) {
    KxCOMObject root = BuildTree();
    std::vector<KxCOMObject> list;
    root.CollectObjects(nullptr, list);
    KxCOMObject first = Child(root, 0);
    const std::vector<KxCOMObject> expected{root, first, Child(first, 0), Child(root, 1)};
    EXPECT_EQ(list, expected);
}

TEST_F(KxEquipmentPersistTest, AVersionTwoStreamKeepsTheNameWithoutSetNameAndVersionOneHasNone) {
    Write([](pf::Archive& archive) {
        archive << int32_t{2};
        WriteGraphicPart(archive, KxPoint3D(1, 2, 3, 0), 40.0, 6);
        archive << 30.0;
        archive.WriteString("Old pump");
        archive << int32_t{1};
        archive.WriteString(kBeta);
        archive << int32_t{-1};
        archive << int32_t{1};
        WriteGraphicPart(archive, KxPoint3D(4, 5, 6, 0), 12.0, 7);
        archive << 11.0 << int32_t{0};
    });
    KxCOMObject loaded = CreateRoot(kAlpha);
    loaded.SetUnits(3);
    ASSERT_EQ(Load(loaded), S_OK);
    EXPECT_EQ(Values(loaded),
              "KxTreeAlpha label=Old pump position=(1 2 3) direction=(0 1 0) angle=40 rotation=30 "
              "color=6 units=3 setting=0 children=1");
    EXPECT_EQ(Calls(loaded), "setName=0 initialize=0");
    KxCOMObject child = Child(loaded, 0);
    ASSERT_TRUE(child.GetUnknown());
    EXPECT_EQ(Values(child), "KxTreeBeta label= position=(4 5 6) direction=(0 1 0) angle=12 rotation=11 "
                             "color=7 units=3 setting=0 children=0");
    EXPECT_EQ(Calls(child), "setName=0 initialize=0");
}

TEST_F(KxEquipmentPersistTest, AStreamOfAnUnknownVersionOrCountCreatesNothing) {
    for (int32_t version : {0, 4, -1}) {
        Write([&](pf::Archive& archive) {
            archive << version;
            WriteGraphicPart(archive, KxPoint3D(1, 2, 3, 0), 40.0, 6);
            archive << 30.0 << int32_t{0};
        });
        KxCOMObject loaded = CreateRoot(kAlpha);
        const std::string before = Values(loaded);
        EXPECT_TRUE(FAILED(Load(loaded))) << version;
        EXPECT_EQ(Values(loaded), before) << version;
    }
    Write([](pf::Archive& archive) {
        archive << int32_t{1};
        WriteGraphicPart(archive, KxPoint3D(1, 2, 3, 0), 40.0, 6);
        archive << 30.0 << int32_t{-2};
    });
    KxCOMObject loaded = CreateRoot(kAlpha);
    EXPECT_TRUE(FAILED(Load(loaded)));
    EXPECT_FALSE(Child(loaded, 0).GetUnknown());
}

// Only classes registered as in-process equipment modules come out of a stream; the load stops at the
// first other name, and the children read before it stay. The refusal's message goes back to the
// caller with the error code.
TEST_F(KxEquipmentPersistTest, OnlyEquipmentModulesAreCreatedAndAnyOtherNameStopsTheLoad) {
    // A class with a library, but not in the equipment modules' category.
    const std::string foreignClsid = "{3C9E5D21-8A47-4B6C-9D10-2E3F4A5B6C7F}";
    ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "KxForeign\\CLSID", "", foreignClsid));
    ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\" + foreignClsid + "\\InprocServer32", "",
                                   ModulePath(kAlpha)));
    for (const std::string& refused :
         {std::string("KxNotInstalled"), std::string(), std::string("KxForeign")}) {
        WriteBetaThen(refused);
        KxCOMObject loaded = CreateRoot(kAlpha);
        pf::TakeErrorDescription();
        EXPECT_TRUE(FAILED(Load(loaded))) << refused;
        EXPECT_EQ(pf::TakeErrorDescription(), "Invalid component \"" + refused + "\"");
        EXPECT_TRUE(Child(loaded, 0).GetUnknown()) << refused;
        EXPECT_FALSE(Child(loaded, 1).GetUnknown()) << refused;
    }
}

// A component that stands only on the floor, as the work bench does, takes no terminal of another: no
// drop hangs it anywhere, on a component with terminals or on one like itself. As a child in a stream
// it stops the load with a message naming the file: an older stream's child, attached before its
// stream, is asked once it has read it and is taken off again; the children read before it stay. The
// floor component itself holds what takes its terminal. (A current stream's child is refused before
// its stream: the document corpus test.)
TEST_F(KxEquipmentPersistTest, AChildThatNoDropCouldHangThereStopsTheLoad) {
    for (const char* parent : {kAlpha, kFloor}) {
        WriteBetaThen(kFloor);
        KxCOMObject loaded = CreateRoot(parent);
        pf::TakeErrorDescription();
        EXPECT_TRUE(FAILED(Load(loaded))) << parent;
        EXPECT_EQ(pf::TakeErrorDescription(),
                  m_path + ": Component \"KxTreeFloor\" cannot be mounted on \"" + parent + "\"");
        EXPECT_EQ(Child(loaded, 0).GetName(), kBeta) << parent;
        EXPECT_FALSE(Child(loaded, 1).GetUnknown()) << parent;
    }
}

// Each component holds the next: 64 levels below the root load, one more is refused with a message
// before the stack could run out.
TEST_F(KxEquipmentPersistTest, ChildrenNestedDeeperThanAnyBenchAreRefused) {
    for (const int levels : {64, 65, 5000}) {
        Write([&](pf::Archive& archive) {
            for (int level = 0; level <= levels; ++level) {
                archive << int32_t{1};
                WriteGraphicPart(archive, KxPoint3D(1, 2, 3, 0), 0.0, 6);
                archive << 0.0 << int32_t{level < levels ? 1 : 0};
                if (level < levels) {
                    archive.WriteString(kAlpha);
                    archive << int32_t{-1};
                }
            }
        });
        KxCOMObject loaded = CreateRoot(kAlpha);
        pf::TakeErrorDescription();
        const HRESULT result = Load(loaded);
        if (levels == 64) {
            EXPECT_EQ(result, S_OK);
            EXPECT_TRUE(Child(loaded, 0).GetUnknown());
        } else {
            EXPECT_TRUE(FAILED(result)) << levels;
            EXPECT_EQ(pf::TakeErrorDescription(), m_path + ": Components nested more than 64 levels deep")
                << levels;
        }
    }
}

TEST_F(KxEquipmentPersistTest, AGrandchildThatCannotReadItsStateStopsTheWholeLoad) {
    KxCOMObject saved = BuildTree();
    KxCOMObject first = Child(saved, 0);
    KxCOMObject grandchild = Child(first, 0);
    grandchild.SetProperty(kTreeStateVersion, 2);
    Store(saved);
    KxCOMObject loaded = CreateRoot(kAlpha);
    EXPECT_TRUE(FAILED(Load(loaded)));
    // The second child follows the damaged grandchild in the stream and is never read.
    EXPECT_FALSE(Child(loaded, 1).GetUnknown());
}

// A placement or rotation that is no number is refused before the stream's first byte: the component
// answers a failure and leaves nothing of its stream on the file.
TEST_F(KxEquipmentPersistTest, AValueThatIsNoNumberLeavesNoByteOfTheStream) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::function<void(KxCOMObject&)> damages[] = {
        [&](KxCOMObject& component) { component.SetPosition(KxPoint3D(nan, 0, 0, 0)); },
        [&](KxCOMObject& component) { component.SetDirection(KxPoint3D(0, 0, infinity, 0)); },
        [&](KxCOMObject& component) { component.Rotate(infinity); },
    };
    for (const auto& damage : damages) {
        KxCOMObject root = CreateRoot(kAlpha);
        damage(root);
        {
            pf::File file(m_path, pf::File::modeWriteCreate);
            pf::Archive archive(file, pf::Archive::store);
            EXPECT_TRUE(FAILED(SerializeOn(root, archive)));
            archive.Close();
        }
        EXPECT_EQ(std::filesystem::file_size(m_path), 0u);
    }
}

TEST_F(KxEquipmentPersistTest, ATruncatedStreamFails) {
    KxCOMObject saved = BuildTree();
    Store(saved);
    const auto size = std::filesystem::file_size(m_path);
    for (auto length : {size / 4, size / 2, size - 5}) {
        std::filesystem::resize_file(m_path, length);
        KxCOMObject loaded = CreateRoot(kAlpha);
        EXPECT_TRUE(FAILED(Load(loaded))) << length;
    }
}

TEST_F(KxEquipmentPersistTest, ABananaWireIsMountedAtItsFreeTerminalAndAnUnknownTerminalStopsTheLoad) {
    for (int32_t terminal : {1, 2}) {
        WriteBenchWithWire(terminal);
        KxCOMObject loaded = CreateRoot(kAlpha);
        const HRESULT result = Load(loaded);
        KxCOMObject wire = Child(loaded, 0);
        if (terminal == 1) {
            ASSERT_EQ(result, S_OK);
            ASSERT_TRUE(wire.GetUnknown());
            EXPECT_EQ(wire.GetName(), kWire);
            EXPECT_EQ(Values(wire), "KxWireBanana label=Wire position=(4 5 6) direction=(0 1 0) angle=0 "
                                    "rotation=0 color=7 units=0 setting=0.25 children=0");
        } else {
            EXPECT_TRUE(FAILED(result));
            EXPECT_FALSE(wire.GetUnknown());
        }
    }
}

// A plug dropped onto a plug: the loaded wire hangs on the component at the far end of the wire
// already in the jack, at that component's active part.
TEST_F(KxEquipmentPersistTest, ABananaWireOnAnOccupiedTerminalIsStackedOntoThePlugThere) {
    WriteBenchWithWire(1);
    KxCOMObject loaded = CreateRoot(kAlpha);
    KxCOMObject farEnd = CreateRoot(kBeta);
    farEnd.SetActivePart(1);
    auto* plugged = new PluggedWire(farEnd);
    KxCOMObject inJack(static_cast<IComponent*>(plugged));
    plugged->Release();
    loaded.SetActivePart(1);
    loaded.SetTerminalLink(inJack, 2);
    ASSERT_EQ(Load(loaded), S_OK);
    EXPECT_FALSE(Child(loaded, 0).GetUnknown());
    KxCOMObject wire = Child(farEnd, 0);
    ASSERT_TRUE(wire.GetUnknown());
    EXPECT_EQ(wire.GetName(), kWire);
    KxCOMObject parent;
    wire.GetParent(parent);
    EXPECT_EQ(parent, farEnd);
    loaded.DisconnectAll();
}

} // namespace
