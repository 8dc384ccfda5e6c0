// The task allocator is replaced in this test program by one that can be told to fail, so the
// out-of-memory paths run for real. The replacement forwards to the platform's allocator.
#include "framework/core/ComRecords.h"
#include "framework/core/KxException.h"
#include "framework/core/KxListDelete.h"
#include "framework/core/KxMatrix.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxUIntArray.h"
#include "framework/core/KxVector.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>

namespace {

// Both replacement functions read this switch on every call, so it takes effect at once for the
// whole program.
std::atomic<bool> g_failTaskMem{false};

// Looks past this program's own definition to the next one in the search order, which is the
// platform's. The functions have C++ linkage, so the lookup needs the mangled name, and that
// changes with the parameter types.
template <class Function> Function PlatformFunction(const char* mangledName) {
    auto function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, mangledName));
    if (!function) std::abort();
    return function;
}

} // namespace

void* CoTaskMemAlloc(size_t bytes) {
    static auto platform = PlatformFunction<void* (*)(size_t)>("_Z14CoTaskMemAllocm");
    return g_failTaskMem ? nullptr : platform(bytes);
}

// On failure the old block is left untouched, so the tests can check that its contents survive.
void* CoTaskMemRealloc(void* block, size_t bytes) {
    static auto platform = PlatformFunction<void* (*)(void*, size_t)>("_Z16CoTaskMemReallocPvm");
    return g_failTaskMem ? nullptr : platform(block, bytes);
}

namespace {

class TaskMemFailure : public ::testing::Test {
protected:
    // Clears the switch even if a test set it by hand or left ThrownCode through an unexpected
    // exception.
    void TearDown() override { g_failTaskMem = false; }

    // Allocation fails only while the action runs. The exception arrives as a pointer, so its code
    // is read before Delete disposes of it.
    template <class Action> static int32_t ThrownCode(Action action) {
        g_failTaskMem = true;
        try {
            action();
        } catch (KxException* e) {
            g_failTaskMem = false;
            int32_t code = e->GetCode();
            e->Delete();
            return code;
        }
        g_failTaskMem = false;
        ADD_FAILURE() << "no KxException";
        return -1;
    }
};

TEST_F(TaskMemFailure, ArrayToRecordConversionsThrowOutOfMemoryAndLeaveTheRecordAlone) {
    KxVector vector(3);
    // The count of -1 serves as a marker: if it is still there after the failure, the record was
    // not written.
    DOUBLEARRAY doubles{-1, nullptr};
    EXPECT_EQ(ThrownCode([&] { vector.ToComArray(&doubles); }), KxException::outOfMemory);
    EXPECT_EQ(doubles.count, -1);

    KxUIntArray path("1,2");
    LONGARRAY longs{-1, nullptr};
    EXPECT_EQ(ThrownCode([&] { path.ToComArray(&longs); }), KxException::outOfMemory);
    EXPECT_EQ(longs.count, -1);

    double values[] = {1.0};
    EXPECT_EQ(ThrownCode([&] { KxComArrayCopyDoubles(DOUBLEARRAY{1, values}); }), KxException::outOfMemory);
    LONG numbers[] = {1};
    EXPECT_EQ(ThrownCode([&] { KxComArrayCopyLongs(LONGARRAY{1, numbers}); }), KxException::outOfMemory);

    // Set by hand, because ThrownCode would report a failure when nothing is thrown.
    g_failTaskMem = true;
    KxVector empty;
    empty.ToComArray(&doubles);
    EXPECT_EQ(doubles.count, 0) << "an empty array needs no block, so it converts even now";
}

TEST_F(TaskMemFailure, ListDeleteKeepsItsEntries) {
    KxListDelete list;
    // The addresses are made up, so they may be stored and compared but not called through.
    auto* first = reinterpret_cast<IUnknown*>(0x1000);
    list.AddUnique(first);
    IUnknown** data = list.GetData();
    EXPECT_EQ(ThrownCode([&] { list.AddUnique(reinterpret_cast<IUnknown*>(0x2000)); }),
              KxException::outOfMemory);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetData(), data);
    EXPECT_EQ(list.GetData()[0], first);
    list.Release();
}

TEST_F(TaskMemFailure, MemoryArchiveKeepsItsDataWhenItCannotGrow) {
    KxMemoryArchive archive(16);
    EXPECT_EQ(ThrownCode([&] { archive.WriteInt(1); }), KxException::outOfMemory);
    EXPECT_EQ(archive.GetBlock(), nullptr);

    archive.WriteInt(7).WriteInt(8);
    // The two integers take 8 of 16 bytes and the string needs 41 more, which forces a growth.
    // After the refusal the cursor is still at 8, so the 9 follows directly and fits without a new
    // block.
    EXPECT_EQ(ThrownCode([&] { archive.WriteString(std::string(40, 'x')); }), KxException::outOfMemory);
    archive.WriteInt(9);
    archive.SetMode(KxMemoryArchive::loading);
    int32_t a, b, c;
    archive.ReadInt(a).ReadInt(b).ReadInt(c);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 9);
}

TEST_F(TaskMemFailure, MatrixKeepsItsValues) {
    KxMatrix matrix;
    KxVector row(2);
    row[0] = 3.0;
    matrix.AddRow(row, 0);
    // Both calls need a larger block. The size and the value are checked after both, so neither
    // may change the matrix before its allocation has succeeded.
    EXPECT_EQ(ThrownCode([&] { matrix.Reserve(50); }), KxException::outOfMemory);
    EXPECT_EQ(ThrownCode([&] { matrix.Resize(5, 4); }), KxException::outOfMemory);
    EXPECT_EQ(matrix.GetRows(), 1);
    EXPECT_EQ(matrix.GetColumns(), 2);
    EXPECT_EQ(matrix.GetData()[0], 3.0);
}

} // namespace
