/*
 * Checks the array classes, the COM records they are copied to and two small parameter classes,
 * down to byte offsets where the layout matters. Tests that allocate take the number of
 * outstanding task-memory blocks first and compare it again after freeing, so a leak or a surplus
 * block shows up as a difference. The index path and text tests run tables of cases through one
 * loop. The last test covers the exception class, which is thrown as a pointer.
 */
#include "framework/core/ComRecords.h"
#include "framework/core/KxCloseParam.h"
#include "framework/core/KxDComGlobalState.h"
#include "framework/core/KxException.h"
#include "framework/core/KxUIntArray.h"
#include "framework/core/KxVector.h"
#include "platform/taskmem.h"

#include "testsupport/ScratchFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Path = std::vector<UINT>;

TEST(KxVector, ConstructsZeroedOrFromARecord) {
    EXPECT_EQ(KxVector(3), (std::vector<double>{0.0, 0.0, 0.0}));
    double values[] = {1.5, -2.0, 3.25};
    const KxVector copied(DOUBLEARRAY{3, values});
    EXPECT_EQ(copied, (std::vector<double>{1.5, -2.0, 3.25}));
    EXPECT_TRUE(KxVector(DOUBLEARRAY{2, nullptr}).empty()) << "a count without a block reads as empty";
    EXPECT_TRUE(KxVector(DOUBLEARRAY{-4, values}).empty());

    KxVector resized(5);
    // Going from five elements to two shows that the record replaces the contents and leaves no
    // old tail behind.
    resized.FromComArray(DOUBLEARRAY{2, values});
    EXPECT_EQ(resized, (std::vector<double>{1.5, -2.0}));
    EXPECT_EQ(resized.SetZero(), 2u);
    EXPECT_EQ(resized, (std::vector<double>{0.0, 0.0}));
}

TEST(KxVector, ComRecordIsATaskMemoryCopyAndEmptyHasNoBlock) {
    const long before = pf::TaskMemOutstanding();
    KxVector vector(DOUBLEARRAY{0, nullptr});
    // The record starts with a made-up count and pointer, so the checks below prove that both
    // fields are overwritten. The pointer must not be freed or read on the way, since it addresses
    // no block.
    DOUBLEARRAY record{99, reinterpret_cast<double*>(1)};
    vector.ToComArray(&record);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.data, nullptr);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);

    vector = KxVector(2);
    vector[1] = 7.5;
    vector.ToComArray(&record);
    ASSERT_EQ(record.count, 2);
    ASSERT_NE(record.data, vector.data());
    EXPECT_EQ(record.data[1], 7.5);
    // One block more than at the start: the copy belongs to the record, and the vector's own
    // storage is not task memory.
    EXPECT_EQ(pf::TaskMemOutstanding(), before + 1);
    KxComArrayFree(record);
    EXPECT_EQ(record.data, nullptr);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST(KxVector, ArchiveFormIsCountThenRawDoubles) {
    ScratchFile scratch;
    KxVector vector(2);
    vector[0] = 1.0;
    vector[1] = -0.5;
    std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { vector.Serialize(ar); });
    // A small count takes two bytes, low byte first, and each of the two doubles takes eight.
    ASSERT_EQ(bytes.size(), 2u + 16u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    double second;
    // The second double starts at 2 + 8 = 10. It is copied out because that offset is not aligned
    // for a double.
    std::memcpy(&second, bytes.data() + 10, sizeof second);
    EXPECT_EQ(second, -0.5);

    // Seven elements beforehand show that loading replaces the contents instead of appending to
    // them.
    KxVector read(7);
    scratch.Loaded(bytes, [&](pf::Archive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read, vector);

    // A damaged count claiming four billion elements ends at the end of the file.
    std::vector<uint8_t> hostile{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    // The first piece asks for 4096 doubles, which is 32768 bytes, and the few bytes left after
    // the count cannot fill it. The read throws before the loaded values are moved into the
    // vector.
    scratch.Loaded(hostile, [&](pf::Archive& ar) { EXPECT_THROW(read.Serialize(ar), pf::ArchiveException); });
    EXPECT_EQ(read, vector) << "a failed load leaves the vector as it was";
}

// One call of NextPathIndex: the path before it, the flag, the expected answer and the path that
// must be left afterwards.
struct NextPathCase {
    Path path;
    BOOL removeFirst;
    UINT next;
    Path left;
};

TEST(KxUIntArray, NextPathIndexStepsOneLevelDown) {
    // The answer is element 1 as it stood before the removal: {4, 7, 2} gives 7 and leaves {7, 2}.
    // A single element gives 0 and is still removed, and an empty path stays empty.
    const NextPathCase cases[] = {
        {{4, 7, 2}, TRUE, 7, {7, 2}},     {{4}, TRUE, 0, {}},   {{}, TRUE, 0, {}},
        {{4, 7, 2}, FALSE, 7, {4, 7, 2}}, {{4}, FALSE, 0, {4}},
    };
    for (const NextPathCase& c : cases) {
        KxUIntArray path;
        path.assign(c.path.begin(), c.path.end());
        EXPECT_EQ(path.NextPathIndex(c.removeFirst), c.next);
        EXPECT_EQ(static_cast<const Path&>(path), c.left);
    }
}

// A text and its path, used by the parsing test from left to right and by the formatting test from
// right to left.
struct TextCase {
    const char* text;
    Path path;
};

TEST(KxUIntArray, ParsesCommaSeparatedIndexText) {
    // "1234" gives 0 and not a shortened 123, because the length is checked before any digit is
    // read. "12x" gives 12 and " 8" gives 8, as strtol skips leading blanks and stops at the first
    // character that is no digit.
    const TextCase cases[] = {
        {"0,3", {0, 3}}, {"", {0}},         {",1", {0, 1}},       {"2,5", {2, 5}},  {"2,5,", {2, 5, 0}},
        {"999", {999}},  {"abc,4", {0, 4}}, {"1234,5", {0, 5}},   {"-1,7", {0, 7}}, {"12x", {12}},
        {" 8", {8}},     {",,", {0, 0, 0}}, {"99999999999", {0}},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(static_cast<const Path&>(KxUIntArray(c.text)), c.path) << c.text;
}

// No field width: every element is written in full.
TEST(KxUIntArray, FormatsAsCommaSeparatedDecimals) {
    // Formatting does not undo parsing in every case: an empty array gives "", which parses to
    // {0}, and 1000 is written in full although an item of four digits parses to 0.
    const TextCase cases[] = {{"3,0,12", {3, 0, 12}}, {"", {}}, {"7", {7}}, {"1000,65536", {1000, 65536}}};
    for (const TextCase& c : cases) {
        KxUIntArray path;
        path.assign(c.path.begin(), c.path.end());
        EXPECT_EQ(path.ToText(), c.text);
    }
}

TEST(KxUIntArray, DiffersComparesCountAndElements) {
    const KxUIntArray a("1,2");
    EXPECT_FALSE(a.Differs(KxUIntArray("1,2")));
    // Arrays where one is the start of the other are compared both ways round, so neither side's
    // length may decide alone.
    EXPECT_TRUE(a.Differs(KxUIntArray("1")));
    EXPECT_TRUE(KxUIntArray("1").Differs(a));
    EXPECT_TRUE(a.Differs(KxUIntArray("1,3")));
    KxUIntArray copy;
    copy.Assign(a);
    EXPECT_FALSE(copy.Differs(a));
}

TEST(KxUIntArray, ConvertsToAndFromLongRecords) {
    const long before = pf::TaskMemOutstanding();
    LONG values[] = {3, 0, 12};
    const KxUIntArray path(LONGARRAY{3, values});
    EXPECT_EQ(static_cast<const Path&>(path), (Path{3, 0, 12}));
    EXPECT_TRUE(KxUIntArray(LONGARRAY{5, nullptr}).empty());

    LONGARRAY record{};
    path.ToComArray(&record);
    ASSERT_EQ(record.count, 3);
    EXPECT_EQ(record.data[2], 12);
    KxComArrayFree(record);

    // ToComArray overwrites the record without freeing what it held, so the block of the first
    // copy had to be released before this call.
    KxUIntArray().ToComArray(&record);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.data, nullptr);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST(ComRecords, CopiesGetTheirOwnBlocks) {
    const long before = pf::TaskMemOutstanding();
    double doubles[] = {1.0, 2.0};
    DOUBLEARRAY doubleCopy = KxComArrayCopyDoubles(DOUBLEARRAY{2, doubles});
    ASSERT_NE(doubleCopy.data, doubles);
    EXPECT_EQ(doubleCopy.count, 2);
    EXPECT_EQ(doubleCopy.data[1], 2.0);

    LONG longs[] = {5};
    LONGARRAY longCopy = KxComArrayCopyLongs(LONGARRAY{1, longs});
    ASSERT_NE(longCopy.data, longs);
    EXPECT_EQ(longCopy.data[0], 5);

    LONGARRAY empty = KxComArrayCopyLongs(LONGARRAY{3, nullptr});
    EXPECT_EQ(empty.count, 0) << "a count without a block copies as empty";
    EXPECT_EQ(empty.data, nullptr);

    // Three copies were made but two blocks are outstanding, because the empty one has none.
    EXPECT_EQ(pf::TaskMemOutstanding(), before + 2);
    KxComArrayFree(doubleCopy);
    KxComArrayFree(longCopy);
    KxComArrayFree(empty);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST(KxDComGlobalState, StartsWithTheCalculatorDefaultsAndFillsTheRecordInOrder) {
    KxDComGlobalState state;
    DCOMSTEP record{};
    state.ToRecord(&record);
    EXPECT_EQ(record.step, 0.01);
    EXPECT_EQ(record.baseStep, 0.01);
    EXPECT_EQ(record.span, 100.0);
    EXPECT_EQ(record.level, 50);
    EXPECT_EQ(record.count, 60);
    EXPECT_EQ(record.option, 0);
    EXPECT_EQ(record.mode, 0);

    // Each field gets a value of its own, so two fields swapped on the way into the record would
    // be noticed.
    state.SetStep(1e-6);
    state.SetBaseStep(2e-6);
    state.SetSpan(3.0);
    state.SetLevel(4);
    state.count = 5;
    state.SetOption(6);
    state.mode = 7;
    state.ToRecord(&record);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    int32_t ints[4];
    // Three doubles fill the first 24 bytes, with span at offset 16. The four 32-bit integers
    // follow in the order level, count, option, mode, and reading raw bytes checks that order
    // independently of the field names.
    std::memcpy(ints, bytes + 24, sizeof ints);
    EXPECT_EQ(ints[0], 4);
    EXPECT_EQ(ints[1], 5);
    EXPECT_EQ(ints[2], 6);
    EXPECT_EQ(ints[3], 7);
    double span;
    std::memcpy(&span, bytes + 16, sizeof span);
    EXPECT_EQ(span, 3.0);
    EXPECT_EQ(record.baseStep, 2e-6);
}

TEST(KxCloseParam, DefaultsAndCopyValues) {
    KxCloseParam source;
    EXPECT_EQ(source.scale, 1.0);
    EXPECT_EQ(source.param1, 0);
    EXPECT_EQ(source.direction.w, 0.0);
    source.direction = KxPoint3D(0, -1, 0.5, 0);
    source.target = KxPoint3D(10, 20, 30, 1);
    source.eyeDistance = 900;
    source.scale = 2.5;
    // The two parameters differ by one, so that a copy mixing them up fails.
    source.param1 = 250;
    source.param2 = 251;
    KxCloseParam copy;
    copy.CopyValues(source);
    EXPECT_EQ(copy.direction.z, 0.5);
    EXPECT_EQ(copy.target.w, 1.0);
    EXPECT_EQ(copy.eyeDistance, 900);
    EXPECT_EQ(copy.scale, 2.5);
    EXPECT_EQ(copy.param1, 250);
    EXPECT_EQ(copy.param2, 251);
}

TEST(KxException, IsThrownByPointerAndCarriesItsCode) {
    try {
        // The handler must catch a pointer, as a catch by reference would not match what is thrown
        // here. Whoever catches it also calls Delete on it.
        throw new KxException(KxException::serverMissing);
    } catch (KxException* e) {
        EXPECT_EQ(e->GetCode(), 8);
        e->Delete();
    }
}

} // namespace
