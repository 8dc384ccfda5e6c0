// The tools managers without a window: the mode their system ids give, their menu positions, and
// the saved toolbar layout they drop when it names bars they will not have. A private registry per
// test; no instrument program is registered.
#include "framework/app/KxRegKey.h"
#include "platform/exceptions.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/tests/AppTestSupport.h"
#include "workbench/tools/KxToolsMgrCom.h"
#include "workbench/tools/KxToolsMgrEms.h"
#include "workbench/tools/KxToolsMgrMisc.h"

#include <gtest/gtest.h>

namespace {

// The application's system ids of the three managers.
const std::vector<UINT> kEmsIds = {5, 42712, 42718, 42719, 42720, 42710};
const std::vector<UINT> kComIds = {8, 42709, 42711};
const std::vector<UINT> kMiscIds = {42706, 2, 42707, 42708};
constexpr char kLayout[] = "Software\\Quandrel\\Quor\\Toolbars";

TEST(KxToolsMgrModeTest, TheFirstSystemIdAloneDecidesTheMode) {
    const struct {
        std::vector<UINT> ids;
        int mode;
    } cases[] = {{{8, 1}, 7}, {{5}, 7}, {{1, 8}, 6}, {{3}, 6}, {{42706, 2}, 2}, {{}, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(KxToolsMgrCom(c.ids).GetMode(), c.mode) << (c.ids.empty() ? 0 : c.ids.front());
}

TEST(KxToolsMgrModeTest, MenuPositionsOutsideTheTableAreRefused) {
    KxToolsMgrMisc tools(kMiscIds);
    EXPECT_EQ(tools.SetOption(4, 7), 4);
    EXPECT_EQ(tools.GetOption(4), 7);
    EXPECT_THROW(tools.SetOption(8, 1), pf::InvalidArgException);
    EXPECT_THROW(tools.SetOption(-1, 1), pf::InvalidArgException);
}

class KxToolsMgrLayoutTest : public apptest::PrivateFolders {
protected:
    // A saved layout of one bar besides the main frame's own.
    static void SaveLayout(UINT barId) {
        for (const auto& [name, id] :
             {std::pair<const char*, int>{"QB-Bar0", 0xE81B}, {"QB-Bar1", static_cast<int>(barId)}}) {
            KxRegKey bar;
            ASSERT_TRUE(bar.Create(HKEY_CURRENT_USER, (std::string(kLayout) + "\\" + name).c_str()));
            bar.SetDWordValue(&id, "BarID");
        }
    }
    static bool LayoutKept() {
        KxRegKey key;
        return key.Open(HKEY_CURRENT_USER, kLayout, KEY_READ);
    }
    template <class Manager> static bool KeepsLayoutWith(const std::vector<UINT>& ids, UINT barId) {
        SaveLayout(barId);
        Manager tools(ids);
        tools.BuildToolList();
        tools.CleanToolbarRegistry();
        return LayoutKept();
    }
};

TEST_F(KxToolsMgrLayoutTest, ABarOfAnOlderVersionDropsTheWholeLayout) {
    const struct {
        UINT barId;
        bool kept;
    } cases[] = {{45050, true}, {45051, false}, {45999, false}, {46000, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(KeepsLayoutWith<KxToolsMgrMisc>(kMiscIds, c.barId), c.kept) << c.barId;
        DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    }
}

// Without the analog-output library, the acquisition-hardware servers and any instrument, only the
// miscellaneous manager's bar (the calculator is always there) may stay in a saved layout.
TEST_F(KxToolsMgrLayoutTest, BarsOfToolsThatAreMissingDropTheLayout) {
    EXPECT_FALSE(KeepsLayoutWith<KxToolsMgrEms>(kEmsIds, 42904)) << "no analog-output entry";
    DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    EXPECT_FALSE(KeepsLayoutWith<KxToolsMgrEms>(kEmsIds, 42903)) << "no EMS instrument, no hardware server";
    DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    EXPECT_FALSE(KeepsLayoutWith<KxToolsMgrCom>(kComIds, 42901)) << "no communications hardware server";
    DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    EXPECT_TRUE(KeepsLayoutWith<KxToolsMgrMisc>(kMiscIds, 42902));
    EXPECT_TRUE(KeepsLayoutWith<KxToolsMgrCom>(kComIds, 42903)) << "another manager's bar is not this one's";
}

} // namespace
