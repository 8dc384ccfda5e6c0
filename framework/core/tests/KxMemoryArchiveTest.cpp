/*
 * Checks that values written to a memory archive come back in the order they went in, and that a
 * four-integer header at the front of the block records the archive's state. The plain tests build
 * their own archives, while the WrittenBlock fixture writes one record, detaches the block and
 * lends it to archives that must neither move nor free it. Reads have to follow the order of the
 * writes, because the data carries no type marks. Later tests pass archives through a stream,
 * intact and damaged. The count of outstanding task memory blocks shows throughout who owns what.
 */
#include "framework/core/KxMemoryArchive.h"
#include "platform/exceptions.h"
#include "platform/taskmem.h"

#include "testsupport/ScratchFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Mirrors the first 16 bytes of a block, so the field order has to match the stored one. Capacity,
// cursor and end count data bytes only and leave the header out: one integer in a block of
// capacity 16 gives {16, 4, 4, 1}.
struct Header {
    int32_t capacity, cursor, end, mode;
    bool operator==(const Header&) const = default;
};

// GoogleTest finds this operator through the namespace of Header and uses it to print both sides
// of a failed comparison.
std::ostream& operator<<(std::ostream& out, const Header& h) {
    return out << "{" << h.capacity << ", " << h.cursor << ", " << h.end << ", " << h.mode << "}";
}

// Copying the bytes avoids any question of alignment or aliasing that a pointer cast would raise.
// The block must not be null.
Header HeaderOf(const BYTE* block) {
    Header header;
    std::memcpy(&header, block, sizeof header);
    return header;
}

// Turns the archive exception thrown by an action into a value that can be compared. If nothing is
// thrown the test is marked as failed here, so the generic cause returned as a filler cannot let a
// case that expects generic pass. Exceptions of other types travel on to the caller.
pf::ArchiveException::Cause CauseOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const pf::ArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "no archive exception";
    return pf::ArchiveException::generic;
}

TEST(KxMemoryArchive, OneIntKeepsTheInitialCapacity) {
    BYTE* block = nullptr;
    {
        KxMemoryArchive archive(16);
        EXPECT_EQ(archive.GetBlock(), nullptr) << "no block before the first write";
        archive.WriteInt(5);
        // Detach gives up ownership, so the pointer stays valid after the closing brace destroys
        // the archive.
        block = archive.Detach();
    }
    EXPECT_EQ(HeaderOf(block), (Header{16, 4, 4, 1}));
    // The detached block is the caller's, freed once its archive has recorded its header there.
    CoTaskMemFree(block);
}

struct GrowthCase {
    int ints;
    int stringLength; // -1: no string
    int32_t capacity;
};

// A write that does not fit takes the bytes needed plus 16 and goes up to a power of two. Growth
// repeats as data arrives: 1000 integers pass through 64, 128, 256 and so on until the write
// reaching 2052 bytes needs 2068 and gets 4096, which holds all 4000.
TEST(KxMemoryArchive, GrowsToThePowerOfTwoAboveTheNeedPlusSixteen) {
    const GrowthCase cases[] = {
        {0, 16, 64},  // 17 bytes: 33 needs 64
        {4, -1, 16},  // 16 bytes fit
        {5, -1, 64},  // 20 bytes: 36 needs 64
        {4, 48, 128}, // 16 + 49 bytes: 81 needs 128
        {1000, -1, 4096},
    };
    for (const GrowthCase& c : cases) {
        KxMemoryArchive archive(16);
        for (int i = 0; i < c.ints; ++i)
            archive.WriteInt(i);
        if (c.stringLength >= 0) archive.WriteString(std::string(static_cast<size_t>(c.stringLength), 'x'));
        EXPECT_EQ(HeaderOf(archive.GetBlock()).capacity, c.capacity)
            << c.ints << " ints, string " << c.stringLength;
    }
}

// GoogleTest builds a new fixture for each test, so a test may overwrite the block or its header
// without disturbing the others.
class WrittenBlock : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the first allocation, so that TearDown can demand the same number once
        // the block is freed.
        m_before = pf::TaskMemOutstanding();
        KxMemoryArchive archive(16);
        // ExpectReadsBack reads in exactly this order. A value added here must be added there too,
        // and to the size sum and the rectangle offset in the tests below.
        archive.WriteInt(-7).WriteDouble(2.5).WriteFloat(0.25f).WritePoint(POINT{11, -12});
        archive.WriteRect(RECT{1, 2, 3, 4}).WriteString("valve").WriteString("");
        WritePoint3D(archive, KxPoint3D(1, 2, 3, 1));
        m_block = archive.Detach();
        // Detach has already brought the header up to date, so the size can be read while the
        // archive still exists.
        m_written = HeaderOf(m_block).end;
    }
    void TearDown() override {
        CoTaskMemFree(m_block);
        EXPECT_EQ(pf::TaskMemOutstanding(), m_before);
    }

    // Needs an archive whose cursor is at the first data byte, and leaves the cursor at the end of
    // the data. The floating-point values are exact in binary, so plain equality is enough.
    void ExpectReadsBack(KxMemoryArchive& archive) {
        int32_t i;
        double d;
        float f;
        POINT p;
        RECT r;
        std::string s = "prefix:", empty;
        KxPoint3D point;
        archive.ReadInt(i).ReadDouble(d).ReadFloat(f).ReadPoint(p).ReadRect(r).ReadString(s).ReadString(
            empty);
        ReadPoint3D(archive, point);
        EXPECT_EQ(i, -7);
        EXPECT_EQ(d, 2.5);
        EXPECT_EQ(f, 0.25f);
        EXPECT_EQ(p.x, 11);
        EXPECT_EQ(p.y, -12);
        EXPECT_EQ(r.left, 1);
        EXPECT_EQ(r.top, 2);
        EXPECT_EQ(r.right, 3);
        EXPECT_EQ(r.bottom, 4);
        EXPECT_EQ(s, "prefix:valve") << "ReadString appends";
        EXPECT_EQ(empty, "");
        EXPECT_EQ(point.z, 3.0);
        EXPECT_EQ(point.w, 1.0);
    }

    BYTE* m_block = nullptr;
    int32_t m_written = 0;
    long m_before = 0;
};

TEST_F(WrittenBlock, TheOwnerKeepsTheBlockAndItReadsBackAnyNumberOfTimes) {
    EXPECT_EQ(pf::TaskMemOutstanding(), m_before + 1) << "the archive left the detached block alone";
    EXPECT_EQ(m_written, 4 + 8 + 4 + 8 + 16 + 6 + 1 + 32);
    // The first pass leaves the cursor at 79 in the header. The second can succeed only because
    // opening with mode 0 rewinds to the start.
    for (int pass = 0; pass < 2; ++pass) {
        {
            KxMemoryArchive archive(m_block, 0);
            ExpectReadsBack(archive);
        }
        Header header = HeaderOf(m_block);
        EXPECT_EQ(header.mode, 0);
        EXPECT_EQ(header.cursor, m_written) << "the header records where reading stopped";
        EXPECT_EQ(pf::TaskMemOutstanding(), m_before + 1);
    }
}

TEST_F(WrittenBlock, RectanglesAreStoredTopRightBottomLeft) {
    int32_t stored[4];
    // An integer, a double, a float and a point come first, so the rectangle starts 24 bytes into
    // the data. RECT{1, 2, 3, 4} has left 1, which is stored last.
    std::memcpy(stored, m_block + KxMemoryArchive::kHeaderSize + 4 + 8 + 4 + 8, sizeof stored);
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(stored[1], 3);
    EXPECT_EQ(stored[2], 4);
    EXPECT_EQ(stored[3], 1);
}

TEST_F(WrittenBlock, ReadingStopsAtTheEndOfTheDataWritten) {
    KxMemoryArchive archive(m_block, 0);
    ExpectReadsBack(archive);
    // Both outputs get a known value first, so that a refused read which still wrote to them would
    // show. By the growth rule the block has room for 128 bytes, of which 79 are used.
    int32_t value = 123;
    std::string text = "kept";
    EXPECT_EQ(CauseOf([&] { archive.ReadInt(value); }), pf::ArchiveException::endOfFile)
        << "the block's capacity lies beyond the data, but nothing was written there";
    EXPECT_EQ(CauseOf([&] { archive.ReadString(text); }), pf::ArchiveException::endOfFile);
    EXPECT_EQ(value, 123);
    EXPECT_EQ(text, "kept");
}

TEST_F(WrittenBlock, AReaderThatDoesNotRewindCarriesOnFromTheRecordedCursor) {
    // Opening with -1 keeps the cursor from the header. SetUp left it at the end of the data, so
    // the very first read fails.
    KxMemoryArchive archive(m_block, -1);
    int32_t value;
    EXPECT_EQ(CauseOf([&] { archive.ReadInt(value); }), pf::ArchiveException::endOfFile);
}

TEST_F(WrittenBlock, ABorrowedBlockIsNeverMovedOrFreed) {
    const int32_t capacity = HeaderOf(m_block).capacity;
    {
        KxMemoryArchive archive(m_block, 0);
        archive.WriteInt(99);
        EXPECT_EQ(archive.GetBlock(), m_block);
        // With its terminator the string takes one byte more than the whole block holds, so
        // writing it would mean growing a block the archive does not own. The integer written
        // before the refusal survives, as the second archive shows.
        EXPECT_EQ(CauseOf([&] { archive.WriteString(std::string(static_cast<size_t>(capacity), 'x')); }),
                  pf::ArchiveException::generic);
        EXPECT_EQ(archive.GetBlock(), m_block);
    }
    KxMemoryArchive archive(m_block, 0);
    int32_t value;
    archive.ReadInt(value);
    EXPECT_EQ(value, 99);
}

TEST_F(WrittenBlock, AHeaderThatContradictsItselfIsRefused) {
    // In order: a negative capacity, an end beyond the capacity, a cursor beyond the end and a
    // negative cursor.
    const Header bad[] = {{-1, 0, 0, 0}, {16, 0, 17, 0}, {16, 5, 4, 0}, {16, -1, 4, 0}};
    for (const Header& header : bad) {
        std::memcpy(m_block, &header, sizeof header);
        EXPECT_EQ(CauseOf([&] { KxMemoryArchive archive(m_block, 0); }), pf::ArchiveException::generic)
            << header;
    }
}

TEST(KxMemoryArchive, ReadsOfAnEmptyArchiveOrUnterminatedStringFail) {
    KxMemoryArchive empty(16);
    int32_t value;
    std::string text;
    EXPECT_EQ(CauseOf([&] { empty.ReadInt(value); }), pf::ArchiveException::endOfFile);
    EXPECT_EQ(CauseOf([&] { empty.ReadString(text); }), pf::ArchiveException::endOfFile);
    // An archive without a block has no header to consult and behaves like an empty one.
    KxMemoryArchive none(nullptr, 0);
    EXPECT_EQ(CauseOf([&] { none.ReadInt(value); }), pf::ArchiveException::endOfFile);

    KxMemoryArchive unterminated(16);
    // These are eight letters with no zero byte. The search for a terminator has to stop at the 8
    // bytes written, although the capacity is 16, and its failure leaves the cursor at 0. After
    // one integer only 4 bytes remain, too few for a double.
    unterminated.WriteInt(0x41414141).WriteInt(0x42424242);
    unterminated.SetMode(KxMemoryArchive::loading);
    EXPECT_EQ(CauseOf([&] { unterminated.ReadString(text); }), pf::ArchiveException::endOfFile);
    EXPECT_EQ(text, "");
    double tooLong;
    unterminated.ReadInt(value);
    EXPECT_EQ(CauseOf([&] { unterminated.ReadDouble(tooLong); }), pf::ArchiveException::endOfFile);
    unterminated.ReadInt(value);
    EXPECT_EQ(value, 0x42424242) << "a refused read leaves the cursor where it was";
}

// A record never holds a number that is not one: the archive says so of what was written, and a
// read of one is refused as any value out of range is, leaving the value and the cursor.
TEST(KxMemoryArchive, NumbersThatAreNoNumbersAreMarkedWrittenAndRefusedRead) {
    // A refused number is thrown as a plain text pointer, which CauseOf does not catch. This
    // helper returns that text, or "read" if nothing was thrown.
    const auto refusal = [](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const char* text) {
            return text;
        }
        return "read";
    };
    const double doubles[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double bad : doubles) {
        SCOPED_TRACE(bad);
        KxMemoryArchive archive(16);
        archive.WriteDouble(1.5).WriteInt(7);
        EXPECT_FALSE(archive.HoldsNonFinite());
        archive.WriteDouble(bad).WriteFloat(static_cast<float>(bad));
        EXPECT_TRUE(archive.HoldsNonFinite());
        archive.SetMode(KxMemoryArchive::loading);
        double value = 2.5;
        int32_t count = 0;
        archive.ReadDouble(value).ReadInt(count);
        EXPECT_EQ(value, 1.5);
        EXPECT_EQ(refusal([&] { archive.ReadDouble(value); }), "Unknown file format!");
        EXPECT_EQ(value, 1.5);
        EXPECT_EQ(refusal([&] { archive.ReadDouble(value); }), "Unknown file format!")
            << "the cursor stays on the refused number";
    }
    // The float needs an archive of its own: in the loop above it lies behind the refused double,
    // and the cursor cannot get past that.
    KxMemoryArchive floats(16);
    floats.WriteFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(floats.HoldsNonFinite());
    floats.SetMode(KxMemoryArchive::loading);
    float value = 3.0f;
    EXPECT_EQ(refusal([&] { floats.ReadFloat(value); }), "Unknown file format!");
    EXPECT_EQ(value, 3.0f);
}

// Builds the expected stream by hand: four 4-byte integers, the data, then a fixed 4-byte trailer,
// so 20 bytes plus the data. Integers are copied in the machine's own byte order.
Bytes StreamOf(int32_t version, int32_t capacity, int32_t mode, int32_t length, const Bytes& data) {
    Bytes bytes;
    for (int32_t field : {version, capacity, mode, length}) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&field);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    const int32_t trailer = 1234789;
    const auto* raw = reinterpret_cast<const uint8_t*>(&trailer);
    bytes.insert(bytes.end(), raw, raw + 4);
    return bytes;
}

TEST(KxMemoryArchive, StreamFormHoldsTheWrittenBytesBetweenHeaderAndTrailer) {
    ScratchFile scratch;
    KxMemoryArchive archive(16);
    archive.WriteInt(0x01020304).WriteString("abcde");
    Bytes bytes = scratch.Stored([&](pf::Archive& ar) { archive.Serialize(ar); });
    EXPECT_EQ(bytes, StreamOf(1, 16, 1, 10, {4, 3, 2, 1, 'a', 'b', 'c', 'd', 'e', 0}));

    KxMemoryArchive loaded(16);
    loaded.WriteInt(55);
    // Loading replaces the earlier 55 and leaves the archive ready to read: cursor 0 and mode 0,
    // although the stream itself carries mode 1.
    scratch.Loaded(bytes, [&](pf::Archive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(HeaderOf(loaded.GetBlock()), (Header{16, 0, 10, 0}));
    int32_t value;
    std::string text;
    loaded.ReadInt(value).ReadString(text);
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(text, "abcde");
    EXPECT_EQ(CauseOf([&] { loaded.ReadInt(value); }), pf::ArchiveException::endOfFile);

    // With nothing written there is no block yet, but the stream still carries the initial
    // capacity and a length of 0.
    KxMemoryArchive never(16);
    EXPECT_EQ(scratch.Stored([&](pf::Archive& ar) { never.Serialize(ar); }), StreamOf(1, 16, 1, 0, {}));
}

struct DamagedStream {
    const char* damage;
    Bytes bytes;
    pf::ArchiveException::Cause cause;
};

// The old contents may be given up only after the whole stream, trailer included, has been read.
// The absurd capacity is close to the 32-bit limit: adding the 16 header bytes to 0x7FFFFFF0 gives
// 0x80000000, one more than int32_t can hold.
TEST(KxMemoryArchive, DamagedStreamsChangeNothingLoaded) {
    const DamagedStream cases[] = {
        {"version 2", StreamOf(2, 16, 1, 4, {1, 2, 3, 4}), pf::ArchiveException::badSchema},
        {"negative length", StreamOf(1, 16, 1, -4, {}), pf::ArchiveException::generic},
        {"length beyond capacity", StreamOf(1, 4, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}),
         pf::ArchiveException::generic},
        {"negative capacity", StreamOf(1, -16, 1, 0, {}), pf::ArchiveException::generic},
        {"absurd capacity", StreamOf(1, 0x7FFFFFF0, 1, 4, {1, 2, 3, 4}), pf::ArchiveException::generic},
        {"data cut short", Bytes{1, 0, 0, 0, 64, 0, 0, 0, 1, 0, 0, 0, 32, 0, 0, 0, 9, 9},
         pf::ArchiveException::endOfFile},
        {"no trailer", Bytes{1, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 9},
         pf::ArchiveException::endOfFile},
    };
    ScratchFile scratch;
    const long before = pf::TaskMemOutstanding();
    for (const DamagedStream& c : cases) {
        KxMemoryArchive archive(16);
        archive.WriteInt(77);
        BYTE* block = archive.GetBlock();
        scratch.Loaded(c.bytes, [&](pf::Archive& ar) {
            // The exception is caught inside the callback, so it does not pass through the scratch
            // file helper.
            EXPECT_EQ(CauseOf([&] { archive.Serialize(ar); }), c.cause) << c.damage;
        });
        EXPECT_EQ(archive.GetBlock(), block) << c.damage;
        archive.SetMode(KxMemoryArchive::loading);
        int32_t value;
        archive.ReadInt(value);
        EXPECT_EQ(value, 77) << c.damage;
    }
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST_F(WrittenBlock, LoadingIntoABorrowedBlockLeavesThatBlockToItsOwner) {
    ScratchFile scratch;
    const Bytes stream = StreamOf(1, 16, 1, 4, {8, 0, 0, 0});
    {
        KxMemoryArchive archive(m_block, 0);
        scratch.Loaded(stream, [&](pf::Archive& ar) { archive.Serialize(ar); });
        EXPECT_NE(archive.GetBlock(), m_block);
        // Two blocks exist now besides those counted at the start: the fixture's and the one the
        // archive allocated for the loaded data.
        EXPECT_EQ(pf::TaskMemOutstanding(), m_before + 2);
    }
    EXPECT_EQ(pf::TaskMemOutstanding(), m_before + 1) << "the loaded block was the archive's own";
    KxMemoryArchive archive(m_block, 0);
    ExpectReadsBack(archive);
}

} // namespace
