// The hose's settings: the defaults new hoses take from the registry, size and colour, the colour
// tool, its texts and menu, and its state block.
#include "HoseTestSupport.h"

#include "framework/app/KxRegKey.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/resources.h"

namespace {

using hosetest::MakeComponent;

using hosetest::kKey;

class KxH495HoseTest : public hosetest::RegistryTest {};

// A missing key and an empty one are treated differently: here the constructor must not create the
// key, while in the next test it fills in the values of a key that exists.
TEST_F(KxH495HoseTest, WithoutTheDefaultsKeyANewHoseTakesTheBuiltInDefaultsAndWritesNothing) {
    KxH495Hose hose(nullptr, 1);
    EXPECT_EQ(hose.GetColorIndex(), 30);
    EXPECT_EQ(hose.Tube().GetColorIndex(), 30);
    EXPECT_EQ(hose.GetSize(), 0);
    EXPECT_EQ(hose.Tube().GetSize(), 2.0);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, kKey));
}

TEST_F(KxH495HoseTest, AnEmptyDefaultsKeyGetsTheBuiltInDefaultsWritten) {
    KxRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kKey));
    // The key now exists but holds no values, which is the one state in which the constructor
    // writes the defaults.
    key.Close();
    KxH495Hose hose(nullptr, 1);
    EXPECT_EQ(hose.GetColorIndex(), 30);
    EXPECT_EQ(hose.GetSize(), 0);
    EXPECT_EQ(ReadValue(kKey, "Color"), "30");
    EXPECT_EQ(ReadValue(kKey, "Size"), "0");
}

TEST_F(KxH495HoseTest, TheUsersDefaultsMakeTheNewHose) {
    // The defaults are written before the hose is built, because the constructor is what reads
    // them. Size 1 then gives a tube of 6.25 instead of the 2.0 of size 0.
    WriteDefault(kKey, "Color", "37");
    WriteDefault(kKey, "Size", "1");
    KxH495Hose hose(nullptr, 1);
    EXPECT_EQ(hose.GetColorIndex(), 37);
    EXPECT_EQ(hose.Tube().GetColorIndex(), 37);
    EXPECT_EQ(hose.GetSize(), 1);
    EXPECT_EQ(hose.Tube().GetSize(), 6.25);
    EXPECT_FALSE(hose.Tube().IsSteppedSlack());
    EXPECT_EQ(hose.GetComponentName(), "KxH495Hose");
}

TEST_F(KxH495HoseTest, SizeAndColourAreItsTwoProperties) {
    KxH495Hose hose(nullptr, 1);
    struct Case {
        int id;
        int value;
        int size;
        int color;
        double tube;
    };
    // The rows run in order on one hose, so each starts from what the row before left. Size 7 from
    // the fourth row is therefore still expected after the colour changes to 41, and after id 2,
    // which is no property and changes nothing.
    const Case cases[] = {
        {0, 1, 1, 30, 6.25},  {0, 0, 0, 30, 2.0},
        {0, 1, 1, 30, 6.25},  {0, 7, 7, 30, 6.25}, // an unknown size is kept and leaves the tube as it was
        {1, 41, 7, 41, 6.25}, {2, 5, 7, 41, 6.25},
    };
    for (const Case& c : cases) {
        hose.SetProperty(c.id, c.value);
        EXPECT_EQ(hose.GetSize(), c.size) << c.id << " " << c.value;
        EXPECT_EQ(hose.GetColorIndex(), c.color) << c.id << " " << c.value;
        EXPECT_EQ(hose.Tube().GetColorIndex(), c.color) << c.id << " " << c.value;
        EXPECT_EQ(hose.Tube().GetSize(), c.tube) << c.id << " " << c.value;
    }
}

TEST_F(KxH495HoseTest, TheColourToolPaintsTheHoseWithoutChangingItsSetting) {
    KxH495Hose hose(nullptr, 1);
    KxUIntArray path;
    hose.ApplyDefaultProperties(path, 0);
    EXPECT_EQ(hose.Tube().GetColorIndex(), 30) << "the built-in colour";
    // The tool has a key of its own, apart from the defaults for new hoses, and reads it at each
    // call: the same hose turns from 30 to 42 without being rebuilt.
    WriteDefault(KxH495Hose::kColorToolKey, "Color", "42");
    hose.ApplyDefaultProperties(path, 0);
    EXPECT_EQ(hose.Tube().GetColorIndex(), 42);
    EXPECT_EQ(hose.GetColorIndex(), 30);
    bool has = false;
    hose.HasDefaultProperties(has);
    EXPECT_TRUE(has);
    // Reset so that the answer of the first query cannot pass for that of the second.
    has = false;
    hose.HasDefaultPropertiesAt(path, has);
    EXPECT_TRUE(has);
}

TEST_F(KxH495HoseTest, ItTakesOnlyHydraulicPortsAndDescribesItself) {
    KxH495Hose hose(nullptr, 1);
    for (int type = 0; type < 20; ++type)
        EXPECT_EQ(hose.AcceptsTerminalType(type), type == 6 ? 1 : 0) << type;
    std::string text;
    hose.GetDescription(text);
    EXPECT_EQ(text, "Hydraulic Hoses");
    std::unique_ptr<pf::Menu> menu;
    hose.GetMenu(kxContextMenu, menu);
    // The items are read through this pointer and by index below, so a missing menu or a wrong
    // count has to stop the test here.
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    const pf::MenuItem& popup = menu->items[0];
    EXPECT_EQ(popup.text, "Context Menu");
    ASSERT_EQ(popup.items.size(), 2u);
    EXPECT_EQ(popup.items[0].text, "Delete");
    EXPECT_EQ(popup.items[0].id, 42001u);
    EXPECT_EQ(popup.items[1].text, "Properties");
    EXPECT_EQ(popup.items[1].id, 42103u);
}

class KxH495HoseStateTest : public KxH495HoseTest {
protected:
    // A hose with everything its state block holds set away from the defaults.
    void SetUp() override {
        KxH495HoseTest::SetUp();
        m_component = MakeComponent(m_hose);
        m_hose->SetProperty(0, 1);
        m_hose->SetProperty(kxColorProperty, 36);
        m_hose->Tube().SetBendOffset(KxPoint3D(4, 5, 6, 1));
        // End pressures are set by way of a simulation step: each end is given a node, and
        // Integrate takes the value at that index of x. End 0 on node 0 gets 85.5 and end 1 on
        // node 1 gets 12.25.
        KxVector x(3);
        x[0] = 85.5;
        x[1] = 12.25;
        m_hose->GetEnd(0).SetNode(0, 0);
        m_hose->GetEnd(1).SetNode(0, 1);
        int flags = 0;
        bool changed = false;
        m_hose->Integrate(kxFluidDomain, x, 10.0, flags, changed);
    }

    KxH495Hose* m_hose = nullptr;
    KxCOMObject m_component;
};

TEST_F(KxH495HoseStateTest, TheBlockCarriesSizeColourEndPressuresAndTheLine) {
    KxMemoryArchive block(16);
    m_hose->SerializeState(block, true);
    block.SetMode(KxMemoryArchive::loading);
    // Built with the defaults, size 0 and colour 30, so the values expected below can only come
    // from the block. The tube size of 6.25 shows that loading passes the size on to the tube.
    KxH495Hose loaded(nullptr, 1);
    loaded.SerializeState(block, false);
    EXPECT_EQ(loaded.GetSize(), 1);
    EXPECT_EQ(loaded.Tube().GetSize(), 6.25);
    EXPECT_EQ(loaded.GetColorIndex(), 36);
    EXPECT_EQ(loaded.Tube().GetColorIndex(), 36);
    EXPECT_EQ(loaded.GetEndPressure(0), 85.5);
    EXPECT_EQ(loaded.GetEndPressure(1), 12.25);
    EXPECT_EQ(loaded.Tube().GetBendOffset().z, 6);
}

TEST_F(KxH495HoseStateTest, AVersionOneBlockRestoresOnlyTheBendAndTheColourOfTheLine) {
    KxMemoryArchive block(16);
    // A version 1 block has no size, colour setting or pressures: the line's own version, bend and
    // colour follow the block version directly. After loading, the tube has colour 40 while the
    // hose's setting stays at the fixture's 36.
    block.WriteInt(1).WriteInt(1);
    WritePoint3D(block, KxPoint3D(7, 8, 9, 1));
    block.WriteInt(40);
    block.SetMode(KxMemoryArchive::loading);
    m_hose->SerializeState(block, false);
    EXPECT_EQ(m_hose->Tube().GetBendOffset().x, 7);
    EXPECT_EQ(m_hose->Tube().GetColorIndex(), 40);
    EXPECT_EQ(m_hose->GetColorIndex(), 36);
    EXPECT_EQ(m_hose->GetSize(), 1);
    EXPECT_EQ(m_hose->GetEndPressure(0), 85.5);
}

TEST_F(KxH495HoseStateTest, AnotherVersionIsSkippedAndAShortBlockChangesNothing) {
    KxMemoryArchive foreign(16);
    // An unknown version is left alone without an error. Its size 0 and colour 31 differ from the
    // fixture's 1 and 36, so the checks at the end would notice if they had been taken over.
    foreign.WriteInt(3).WriteInt(0).WriteInt(31);
    foreign.SetMode(KxMemoryArchive::loading);
    EXPECT_NO_THROW(m_hose->SerializeState(foreign, false));

    KxMemoryArchive shortBlock(16);
    // The block ends after the two pressures, where the line's part should begin. Size, colour and
    // pressures can all be read before the failure, so the hose may take them over only once the
    // whole block has been read.
    shortBlock.WriteInt(2).WriteInt(0).WriteInt(31).WriteDouble(1.0).WriteDouble(2.0);
    shortBlock.SetMode(KxMemoryArchive::loading);
    EXPECT_ANY_THROW(m_hose->SerializeState(shortBlock, false));
    EXPECT_EQ(m_hose->GetSize(), 1);
    EXPECT_EQ(m_hose->GetColorIndex(), 36);
    EXPECT_EQ(m_hose->GetEndPressure(0), 85.5);
    EXPECT_EQ(m_hose->Tube().GetBendOffset().x, 4);
}

} // namespace
