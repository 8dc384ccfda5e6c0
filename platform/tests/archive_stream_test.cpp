/*
 * Pins down the byte format and stream behaviour of pf::Archive for numbers, strings, counts and
 * raw blocks. In a round trip, Stored writes through a storing archive and returns the file's
 * bytes, Load puts bytes into the same file and opens a loading archive on it, and Loaded gives
 * access to that archive. Hand-made bytes passed to Load cover cut or oversized input. The tests
 * on flushing, destruction and wrong use build their own file and archive, because they depend on
 * when each is written, moved or closed.
 */
#include "archive_temp_folder.h"

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

class ArchiveStreamTest : public TempFolderTest {
protected:
    // If store throws, Close is skipped and the archive's destructor writes what was pending; the
    // test on values that are no number relies on that.
    template <class Store> Bytes Stored(Store store) {
        {
            pf::File file(PathOf("stream.bin"), pf::File::modeWriteCreate);
            pf::Archive archive(file, pf::Archive::store);
            store(archive);
            archive.Close();
        }
        return BytesOf("stream.bin");
    }

    void Load(const Bytes& bytes) {
        WriteBytes("stream.bin", bytes);
        m_file = std::make_unique<pf::File>(PathOf("stream.bin"), pf::File::modeRead);
        m_archive = std::make_unique<pf::Archive>(*m_file, pf::Archive::load);
    }

    pf::Archive& Loaded() { return *m_archive; }

    static pf::ArchiveException::Cause CauseOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const pf::ArchiveException& e) {
            return e.GetCause();
        }
        // Recorded explicitly because generic, returned below, is also a cause that some tests
        // expect.
        ADD_FAILURE() << "no archive exception";
        return pf::ArchiveException::generic;
    }

private:
    std::unique_ptr<pf::File> m_file;
    std::unique_ptr<pf::Archive> m_archive;
};

TEST_F(ArchiveStreamTest, NumbersAreStoredLittleEndianAndReadBackExactly) {
    // The next double after 1.0 differs from it in the last mantissa bit alone (stored as 01 00 00
    // 00 00 00 F0 3F), so a detour through float would lose it.
    const double awkward = std::nextafter(1.0, 2.0);
    Bytes bytes = Stored([&](pf::Archive& ar) {
        ar << int8_t{-2} << uint8_t{0xAB} << int16_t{-3} << uint16_t{0x1234} << int32_t{0x01020304}
           << uint32_t{0xFFFFFFFEu} << int64_t{-5} << uint64_t{0x0102030405060708ull} << 1.5f << awkward;
    });
    const Bytes expected{0xFE, 0xAB, 0xFD, 0xFF, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                         0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03,
                         0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
    EXPECT_EQ(bytes, expected);

    Load(bytes);
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    float f;
    double d;
    Loaded() >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> i64 >> u64 >> f >> d;
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -3);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, 0x01020304);
    EXPECT_EQ(u32, 0xFFFFFFFEu);
    EXPECT_EQ(i64, -5);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, awkward);
}

struct LengthForm {
    uint32_t length;
    Bytes prefix;
};

TEST_F(ArchiveStreamTest, StringLengthPrefixTakesTheShortestSafeForm) {
    // Up to 254 the length is one byte. 0xFF announces a 16-bit length, used up to 65533, and
    // 0xFFFF in that field announces a 32-bit one: 70000 is 0x00011170, stored as 70 11 01 00
    // after three 0xFF bytes.
    const LengthForm forms[] = {
        {0, {0x00}},
        {3, {0x03}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        // 0xFFFE in the 16-bit field is the platform's mark of a wide string.
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const LengthForm& form : forms) {
        SCOPED_TRACE(form.length);
        std::string text(form.length, 'q');
        if (!text.empty()) text.back() = 'z';
        // The trailing number reads back as 7 only if the string consumed exactly its own bytes.
        Bytes bytes = Stored([&](pf::Archive& ar) { ar << text << int32_t{7}; });
        ASSERT_EQ(bytes.size(), form.prefix.size() + form.length + 4);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(form.prefix.size())),
                  form.prefix);

        Load(bytes);
        std::string read = "old";
        int32_t after;
        Loaded() >> read >> after;
        EXPECT_EQ(read, text);
        EXPECT_EQ(after, 7);
    }
}

TEST_F(ArchiveStreamTest, AStoredSixteenBitLengthOfFFFEIsReadAsALength) {
    // The writer uses the 32-bit form for 65534, but the reader must also accept it in 16 bits:
    // after 0xFF, the bytes FE FF are a length, and 65534 single-byte characters follow.
    Bytes bytes{0xFF, 0xFE, 0xFF};
    bytes.insert(bytes.end(), 0xFFFE, 'a');
    Load(bytes);
    std::string read;
    Loaded() >> read;
    EXPECT_EQ(read.size(), 0xFFFEu);
}

TEST_F(ArchiveStreamTest, CountsUseSixteenBitsBelowFFFF) {
    Bytes bytes = Stored([](pf::Archive& ar) {
        ar.WriteCount(5);
        // Unlike a string length, a count of 0xFFFE fits the 16-bit form; 0xFFFF is the escape to
        // 32 bits, so a count of 0xFFFF takes six bytes.
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
    });
    EXPECT_EQ(bytes, (Bytes{0x05, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    Load(bytes);
    EXPECT_EQ(Loaded().ReadCount(), 5u);
    EXPECT_EQ(Loaded().ReadCount(), 0xFFFEu);
    EXPECT_EQ(Loaded().ReadCount(), 0xFFFFu);
}

TEST_F(ArchiveStreamTest, ReadingPastTheEndThrowsEndOfFile) {
    Load({0x01, 0x02, 0x03});
    int16_t first;
    Loaded() >> first;
    int32_t value = 99;
    EXPECT_EQ(CauseOf([&] { Loaded() >> value; }), pf::ArchiveException::endOfFile);
    EXPECT_EQ(value, 99) << "a failed read leaves its argument alone";
}

// A float or double that is no number is refused both ways: storing writes none of its bytes (what
// came before it stays), reading leaves the argument alone. The largest finite values pass.
TEST_F(ArchiveStreamTest, AValueThatIsNoNumberIsNeitherStoredNorRead) {
    const auto refused = [&](auto bad) {
        using Number = decltype(bad);
        SCOPED_TRACE(bad);
        EXPECT_THROW(Stored([&](pf::Archive& ar) { ar << int32_t{7} << bad; }), pf::NotANumberException);
        EXPECT_EQ(BytesOf("stream.bin"), (Bytes{7, 0, 0, 0}));
        Bytes bytes(sizeof bad);
        // Storing refuses such a value, so its bytes are laid down by hand, in host byte order,
        // which equals the archive's form only on a little-endian machine.
        std::memcpy(bytes.data(), &bad, sizeof bad);
        Load(bytes);
        Number value = 2.5;
        EXPECT_EQ(CauseOf([&] { Loaded() >> value; }), pf::ArchiveException::notANumber);
        EXPECT_EQ(value, Number(2.5));
    };
    using Double = std::numeric_limits<double>;
    using Float = std::numeric_limits<float>;
    for (double bad : {Double::quiet_NaN(), -Double::quiet_NaN(), Double::infinity(), -Double::infinity()})
        refused(bad);
    for (float bad : {Float::quiet_NaN(), Float::infinity(), -Float::infinity()})
        refused(bad);
    Load(Stored([&](pf::Archive& ar) { ar << Double::max() << Float::lowest(); }));
    double d = 0.0;
    float f = 0.0f;
    Loaded() >> d >> f;
    EXPECT_EQ(d, Double::max());
    EXPECT_EQ(f, Float::lowest());
}

TEST_F(ArchiveStreamTest, HostileStringLengthsEndAtTheEndOfTheFile) {
    // The lengths claimed are 16, 4096 and 4294967280 with two, one and three characters behind
    // them; the last case ends inside the 16-bit length field itself. Each must fail at the end of
    // the data without touching text.
    const Bytes cases[] = {
        {0x10, 'a', 'b'},
        {0xFF, 0x00, 0x10, 'a'},
        {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'},
        {0xFF, 0xFF},
    };
    for (const Bytes& bytes : cases) {
        Load(bytes);
        std::string text = "kept";
        EXPECT_EQ(CauseOf([&] { Loaded() >> text; }), pf::ArchiveException::endOfFile);
        EXPECT_EQ(text, "kept");
    }
}

TEST_F(ArchiveStreamTest, LoadingFlushLeavesTheFileRightAfterTheLastByteConsumed) {
    Bytes bytes = Stored([](pf::Archive& ar) { ar << int32_t{1} << int32_t{2} << "three" << int32_t{4}; });
    WriteBytes("stream.bin", bytes);
    pf::File file(PathOf("stream.bin"), pf::File::modeRead);
    pf::Archive document(file, pf::Archive::load);
    int32_t value;
    document >> value;
    document.Flush();
    // Four bytes are consumed so far; without the flush the descriptor could stand wherever the
    // read-ahead left it, and the component would start there.
    EXPECT_EQ(file.GetPosition(), 4) << "the read-ahead is given back";

    {
        // A component reads its own part through its own archive on the same descriptor.
        pf::File shared(file.GetHandle());
        pf::Archive component(shared, pf::Archive::load);
        std::string text;
        component >> value >> text;
        EXPECT_EQ(value, 2);
        EXPECT_EQ(text, "three");
        component.Flush();
    }
    // The document's first number takes 4 bytes, the component's number 4, the length byte 1 and
    // the characters 5, which makes 14. The checks from here on need shared to leave the
    // descriptor open when it is destroyed.
    EXPECT_EQ(file.GetPosition(), 14);
    document >> value;
    EXPECT_EQ(value, 4) << "the document carries on after the component's data";
    EXPECT_THROW(document >> value, pf::ArchiveException);
}

TEST_F(ArchiveStreamTest, StoringArchivesInterleaveOnOneFileThroughFlush) {
    pf::File file(PathOf("stream.bin"), pf::File::modeWriteCreate);
    pf::Archive document(file, pf::Archive::store);
    document << int32_t{1};
    // Both archives write at the one descriptor's position, so each must flush before the other
    // writes; otherwise the buffered 1 could land behind the component's 2.
    document.Flush();
    {
        pf::File shared(file.GetHandle());
        pf::Archive component(shared, pf::Archive::store);
        component << int16_t{2};
        component.Flush();
    }
    document << uint8_t{3};
    document.Close();
    EXPECT_EQ(BytesOf("stream.bin"), (Bytes{1, 0, 0, 0, 2, 0, 3}));
}

TEST_F(ArchiveStreamTest, LargeWritesAndReadsCrossTheBufferIntact) {
    Bytes block(10000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    Bytes bytes = Stored([&](pf::Archive& ar) {
        ar << uint8_t{9};
        ar.Write(block.data(), block.size());
        ar << uint8_t{8};
    });
    ASSERT_EQ(bytes.size(), block.size() + 2);
    Load(bytes);
    uint8_t head, tail;
    Bytes read(block.size());
    Loaded() >> head;
    Loaded().Read(read.data(), read.size());
    Loaded() >> tail;
    EXPECT_EQ(head, 9);
    EXPECT_EQ(read, block);
    EXPECT_EQ(tail, 8);
}

TEST_F(ArchiveStreamTest, DestructionWritesWhatWasNotFlushed) {
    {
        pf::File file(PathOf("stream.bin"), pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        // No Flush or Close: archive is declared after file and so destroyed first, while the file
        // is still open to take the bytes.
        archive << int32_t{42};
    }
    EXPECT_EQ(BytesOf("stream.bin"), (Bytes{42, 0, 0, 0}));
}

TEST_F(ArchiveStreamTest, UseInTheWrongModeOrAfterCloseIsRefused) {
    pf::File file(PathOf("stream.bin"), pf::File::modeWriteCreate);
    pf::Archive archive(file, pf::Archive::store);
    int32_t value;
    EXPECT_EQ(CauseOf([&] { archive >> value; }), pf::ArchiveException::generic);
    // Close detaches the archive from its file, so GetFile is null and a later insertion is
    // refused with the same cause as a wrong direction.
    archive.Close();
    EXPECT_EQ(archive.GetFile(), nullptr);
    EXPECT_EQ(CauseOf([&] { archive << int32_t{1}; }), pf::ArchiveException::generic);
}

} // namespace
