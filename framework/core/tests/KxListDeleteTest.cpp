/*
 * Checks a list that collects interface pointers without duplicates in a task-memory array. The
 * array may be the list's own or one handed in by a caller, and the tests follow who frees it by
 * counting outstanding blocks.
 */
#include "framework/core/KxListDelete.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace {

// Makes a distinct, aligned address, such as 48 for id 3. No object lies there, so the list may
// compare and store these pointers but not call through them.
IUnknown* Fake(uintptr_t id) {
    return reinterpret_cast<IUnknown*>(id * 16);
}

TEST(KxListDelete, AddsEachPointerOnceInAnArraySizedForPointers) {
    const long before = pf::TaskMemOutstanding();
    KxListDelete list;
    EXPECT_EQ(list.GetData(), nullptr);
    constexpr int kComponents = 20;
    for (uintptr_t id = 1; id <= kComponents; ++id) {
        list.AddUnique(Fake(id));
        list.AddUnique(Fake(1));
        list.AddUnique(Fake(id));
    }
    ASSERT_EQ(list.GetCount(), kComponents);
    // The real block size is measured: with 8-byte pointers, 20 entries need at least 160 bytes.
    EXPECT_GE(malloc_usable_size(list.GetData()), kComponents * sizeof(IUnknown*));
    for (int i = 0; i < kComponents; ++i)
        EXPECT_EQ(list.GetData()[i], Fake(static_cast<uintptr_t>(i + 1)));
    EXPECT_EQ(pf::TaskMemOutstanding(), before + 1);
    EXPECT_EQ(list.Release(), kComponents);
    EXPECT_EQ(list.GetData(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST(KxListDelete, GrowsTheCallersArrayAndLeavesItToTheCaller) {
    const long before = pf::TaskMemOutstanding();
    // The array comes from the task allocator because the list has to be able to reallocate it.
    auto** callers = static_cast<IUnknown**>(CoTaskMemAlloc(2 * sizeof(IUnknown*)));
    callers[0] = Fake(1);
    callers[1] = Fake(2);
    IUnknown** data = nullptr;
    int count = 0;
    {
        KxListDelete list;
        list.SetData(callers);
        list.SetCount(2);
        list.AddUnique(Fake(2));
        EXPECT_EQ(list.GetCount(), 2);
        list.AddUnique(Fake(3));
        // The pointer is fetched after the last add, since growing may move the block and leave
        // callers dangling.
        data = list.GetData();
        count = list.GetCount();
    }
    ASSERT_EQ(count, 3);
    EXPECT_EQ(data[0], Fake(1));
    EXPECT_EQ(data[2], Fake(3));
    EXPECT_EQ(pf::TaskMemOutstanding(), before + 1) << "the destructor frees nothing";
    CoTaskMemFree(data);
}

TEST(KxListDelete, ANegativeCountFromAnInterfaceCountsAsEmpty) {
    auto** callers = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*)));
    KxListDelete list;
    list.SetData(callers);
    list.SetCount(-5);
    list.AddUnique(Fake(4));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetData()[0], Fake(4));
    // The destructor frees nothing, so the block is released here.
    list.Release();
}

} // namespace
