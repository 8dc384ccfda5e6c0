// What crosses the interfaces in task memory and on the caller's file: in/out arrays, component
// lists, and a component storing itself in the middle of the caller's archive.
#include "ProxyTestSupport.h"

#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/taskmem.h"
#include "testsupport/ScratchFile.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace proxytest;

namespace {

class ProxyMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { before = pf::TaskMemOutstanding(); }
    void TearDown() override {
        // Must come before both checks, which look at the state left once proxy has let go of
        // pump.
        proxy.Release();
        EXPECT_EQ(pf::TaskMemOutstanding(), before);
        EXPECT_FALSE(pump.UsedAfterFinalRelease());
    }

    // Blocks allocated when the test starts. The other members are built before SetUp runs, so
    // whatever building proxy allocates already belongs to this baseline.
    long before = 0;
    FakeComponent pump{"Pump", FakeComponent::kEverything};
    FakeComponent hose{"Hose", FakeComponent::kModule};
    FakeComponent valve{"Valve", FakeComponent::kModule};
    KxCOMObject proxy{pump.Identity()};
};

// The callee sets the count and grows the block only when the result is longer; the caller reads
// back whatever the record then holds and frees that block once.
TEST_F(ProxyMemoryTest, InOutArraysComeBackAtTheirNewLength) {
    // Against the three values passed in, 5 is a longer result, 3 an equal one, 2 a shorter one
    // and 0 none at all.
    for (LONG length : {5, 3, 2, 0}) {
        pump.resultLength = length;
        KxVector residual = Vector({1, 2, 3});
        int iteration = 0;
        proxy.Evaluate(1, Vector({0.5}), nullptr, residual, &iteration);
        ASSERT_EQ(residual.size(), static_cast<size_t>(length));
        for (LONG i = 0; i < length; ++i)
            EXPECT_EQ(residual[i], fake::kFirstValue + i);

        KxUIntArray path = Path({4, 1, 0});
        proxy.GetChildPath(KxCOMObject(hose.Identity()), path);
        EXPECT_EQ(path.size(), static_cast<size_t>(length));

        KxVector empty;
        proxy.AppendElements(empty);
        EXPECT_EQ(empty.size(), static_cast<size_t>(length));
        EXPECT_EQ(pf::TaskMemOutstanding(), before) << length;
    }
}

TEST_F(ProxyMemoryTest, AnEmptyListOfFoundComponentsIsFreedToo) {
    std::vector<KxCOMObject> found;
    proxy.FindComponents("KxNothing", found);
    EXPECT_TRUE(found.empty());
    // Compared while proxy is still bound, so a block it kept until Release would show here though
    // not in TearDown.
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST_F(ProxyMemoryTest, ListedComponentsBecomeOwningProxies) {
    pump.listed = {&valve, &hose};
    {
        std::vector<KxCOMObject> collected;
        proxy.CollectObjects(nullptr, collected);
        EXPECT_EQ(Out(collected), "Valve,Hose");
        // One proxy in collected accounts for 17 references on top of the 1 that remains when the
        // vector has gone out of scope.
        EXPECT_EQ(valve.References(), 1u + 17);
        EXPECT_EQ(pf::TaskMemOutstanding(), before);
    }
    EXPECT_EQ(valve.References(), 1u);
}

TEST_F(ProxyMemoryTest, AComponentStoresAndLoadsItselfBetweenTheCallersData) {
    ScratchFile scratch;
    {
        pf::Archive archive(scratch.File(), pf::Archive::store);
        archive << int32_t{0x11111111};
        proxy.Serialize(archive);
        archive << int32_t{0x22222222};
        archive.Close();
    }
    EXPECT_EQ(pump.lastFile, &scratch.File());
    // The four bytes of the first value must already be in the file when pump is called, so that
    // pump starts at offset 4 and not over them.
    EXPECT_EQ(pump.filePosition, 4);
    // 12 is 4 bytes from the caller, 4 from pump and 4 from the caller again; closing the archive
    // first brings the last value into the file.
    EXPECT_EQ(scratch.File().GetLength(), 12);

    scratch.File().Seek(0, pf::File::begin);
    pf::Archive archive(scratch.File(), pf::Archive::load);
    int32_t first = 0, last = 0;
    archive >> first;
    proxy.Serialize(archive);
    archive >> last;
    EXPECT_EQ(pump.TakeLog(), "ISerialize::Serialize 0; ISerialize::Serialize 1");
    // On loading, pump again starts at 4, and last is right only if the archive goes on at 8,
    // behind pump's bytes.
    EXPECT_EQ(pump.filePosition, 4);
    EXPECT_EQ(first, 0x11111111);
    EXPECT_EQ(last, 0x22222222);
}

TEST_F(ProxyMemoryTest, WithAnArchiveTheCallersListIsHandedOverAndFreedAfterwards) {
    ScratchFile scratch;
    pf::Archive archive(scratch.File(), pf::Archive::store);
    archive << int32_t{7};
    std::vector<KxCOMObject> list{KxCOMObject(valve.Identity()), KxCOMObject(hose.Identity())};
    proxy.CollectObjects(&archive, list);
    EXPECT_EQ(pump.TakeLog(), "ISerialize::CollectObjects file 0 2 Valve,Hose");
    EXPECT_EQ(pump.filePosition, 4);
    EXPECT_NE(pump.lastBlockIn, nullptr);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);

    // An empty list crosses as count 0 with a null pointer, not as an empty block.
    list.clear();
    proxy.CollectObjects(&archive, list);
    EXPECT_EQ(pump.TakeLog(), "ISerialize::CollectObjects file 0 0 -");
    EXPECT_EQ(pump.lastBlockIn, nullptr);
}

TEST_F(ProxyMemoryTest, WithoutStorageTheArchiveIsLeftAlone) {
    FakeComponent bare("Bare", {IID_IComponent});
    KxCOMObject bareProxy(bare.Identity());
    ScratchFile scratch;
    pf::Archive archive(scratch.File(), pf::Archive::store);
    archive << int32_t{7};
    bareProxy.Serialize(archive);
    std::vector<KxCOMObject> list;
    bareProxy.CollectObjects(&archive, list);
    // The 4 bytes of the value 7 are still held back by the open archive; a flush on behalf of
    // bare would make the length 4.
    EXPECT_EQ(scratch.File().GetLength(), 0);
}

TEST_F(ProxyMemoryTest, ARectangleSearchNeedsTheAskingComponent) {
    std::vector<KxCOMObject> list;
    // list has no first entry to act as the asking component, and the empty log shows that the
    // exception comes before any logged call to pump.
    EXPECT_THROW(proxy.FindChildrenInRect(16, 0, 0, 1, 1, list), pf::InvalidArgException);
    EXPECT_EQ(pump.TakeLog(), "");

    KxCOMObject empty;
    EXPECT_NO_THROW(empty.FindChildrenInRect(16, 0, 0, 1, 1, list));
}

TEST_F(ProxyMemoryTest, OnlyTheFirstFoundComponentCrossesTheInterface) {
    pump.returned = &valve;
    pump.listed = {&valve, &hose};
    std::vector<KxCOMObject> list{KxCOMObject(hose.Identity()), KxCOMObject(hose.Identity())};
    proxy.FindChildrenInRect(16, 0, 0, 1, 1, list);
    EXPECT_EQ(Out(list), "Valve");
    // Both incoming hose entries are replaced, so their references are given back.
    EXPECT_EQ(hose.References(), 1u);

    pump.listed.clear();
    proxy.FindChildrenInRect(16, 0, 0, 1, 1, list);
    EXPECT_TRUE(list.empty());
}

} // namespace
