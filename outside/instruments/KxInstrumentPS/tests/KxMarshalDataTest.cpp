// The records that cross with the calls: they come back as they went, and a reader refuses what is
// malformed or too large before it allocates.
#include "KxMarshalData.h"

#include <gtest/gtest.h>

namespace {

using pf::rpc::Reader;
using pf::rpc::Writer;

// Holds the shapes that a menu can take: a nested pop-up, a separator with no text, a text with a
// tab in it and an item with two flags joined.
pf::Menu InstrumentsMenu() {
    pf::MenuItem popup{"&Instruments", 0, MF_POPUP, {{"&Stopwatch", 42500, MF_STRING, {}}}};
    popup.items.push_back({"", 0, MF_SEPARATOR, {}});
    popup.items.push_back({"&Deep", 0, MF_POPUP, {{"&Leaf\tF2", 42501, MF_CHECKED | MF_GRAYED, {}}}});
    return pf::Menu{{popup}};
}

// Compares two item lists level by level. The size check ends this call on a mismatch, so the loop
// never indexes past the shorter list.
void ExpectSame(const std::vector<pf::MenuItem>& a, const std::vector<pf::MenuItem>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].id, b[i].id);
        EXPECT_EQ(a[i].flags, b[i].flags);
        ExpectSame(a[i].items, b[i].items);
    }
}

// A menu nested depth levels deep, one pop-up per level.
pf::Menu Nested(int depth) {
    // Built from the inside out: each pass wraps what is there in one more pop-up, so a depth of 2
    // gives level, level, leaf.
    pf::MenuItem leaf{"leaf", 1, MF_STRING, {}};
    for (int i = 0; i < depth; ++i)
        leaf = pf::MenuItem{"level", 0, MF_POPUP, {leaf}};
    return pf::Menu{{leaf}};
}

// A menu counts as read only if it also used up all the bytes; leftovers would mean that writer
// and reader disagree on the layout.
bool ReadsMenu(const Writer& written, std::unique_ptr<pf::Menu>& menu) {
    Reader in(written.Bytes().data(), written.Bytes().size());
    return kxps::ReadMenu(in, menu) && in.End();
}

TEST(KxMarshalData, MenusCrossWholeAndNullStaysNull) {
    const pf::Menu sent = InstrumentsMenu();
    Writer out;
    kxps::WriteMenu(out, &sent);
    std::unique_ptr<pf::Menu> read;
    ASSERT_TRUE(ReadsMenu(out, read));
    ASSERT_TRUE(read);
    ExpectSame(read->items, sent.items);

    Writer none;
    kxps::WriteMenu(none, nullptr);
    // read still holds the first menu here, so the check below also shows that an absent menu
    // clears the old one.
    ASSERT_TRUE(ReadsMenu(none, read));
    EXPECT_FALSE(read);
}

TEST(KxMarshalData, MenusTooDeepTooLargeOrCutShortAreRefused) {
    std::unique_ptr<pf::Menu> read;
    Writer deepest, tooDeep;
    // The limit itself is allowed: 8 pop-ups around the leaf pass, and 9 are refused.
    const pf::Menu deepestMenu = Nested(kxps::kMaxMenuDepth);
    const pf::Menu tooDeepMenu = Nested(kxps::kMaxMenuDepth + 1);
    kxps::WriteMenu(deepest, &deepestMenu);
    kxps::WriteMenu(tooDeep, &tooDeepMenu);
    EXPECT_TRUE(ReadsMenu(deepest, read));
    EXPECT_FALSE(ReadsMenu(tooDeep, read));

    pf::Menu wide;
    // 4097 items on a single level, one above the limit for the whole menu.
    wide.items.assign(kxps::kMaxMenuItems + 1, pf::MenuItem{"x", 1, MF_STRING, {}});
    Writer tooWide;
    kxps::WriteMenu(tooWide, &wide);
    EXPECT_FALSE(ReadsMenu(tooWide, read));

    // A count that promises more items than the bytes hold.
    Writer lying;
    // Written by hand, as WriteMenu would not produce it: the mark that a menu is present, then a
    // count of 1000 with no item behind it.
    lying.U8(1);
    lying.ULong(1000);
    EXPECT_FALSE(ReadsMenu(lying, read));

    const pf::Menu sent = InstrumentsMenu();
    Writer whole;
    kxps::WriteMenu(whole, &sent);
    // Cuts the record right after its first byte, early on, and one byte before its end; even the
    // smallest loss must be refused.
    for (size_t cut : {size_t{1}, size_t{5}, whole.Bytes().size() - 1}) {
        Reader in(whole.Bytes().data(), cut);
        EXPECT_FALSE(kxps::ReadMenu(in, read)) << "cut at " << cut;
    }
}

TEST(KxMarshalData, PicturesCrossWholeOrNotAtAll) {
    const KxComBitmap sent{2, 1, {0xFF0000FFu, 0x80112233u}};
    Writer out;
    kxps::WriteBitmap(out, &sent);
    Reader in(out.Bytes().data(), out.Bytes().size());
    std::unique_ptr<KxComBitmap> read;
    ASSERT_TRUE(kxps::ReadBitmap(in, read) && in.End());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 2);
    EXPECT_EQ(read->height, 1);
    EXPECT_EQ(read->pixels, sent.pixels);

    // Two by two needs four pixels and only three are there, so the writer sends the picture as
    // absent. The reader accepts that and empties read, which still held the first picture.
    const KxComBitmap partial{2, 2, {1, 2, 3}};
    Writer absent;
    kxps::WriteBitmap(absent, &partial);
    Reader none(absent.Bytes().data(), absent.Bytes().size());
    ASSERT_TRUE(kxps::ReadBitmap(none, read) && none.End());
    EXPECT_FALSE(read) << "pixels that do not fill the size cross as no picture";

    // Sizes that the reader must refuse from the header, or for want of bytes: the last row
    // promises 1,000,000 pixels and sends 3.
    const struct {
        LONG width, height;
        ULONG pixels;
        const char* what;
    } refused[] = {
        {0, 5, 0, "no width"},
        {5, -1, 0, "negative height"},
        {kxps::kMaxPictureSide + 1, 1, 0, "wider than allowed"},
        {1000, 1000, 3, "more pixels promised than sent"},
    };
    for (const auto& r : refused) {
        Writer bad;
        // The mark that a picture is present, so that the reader goes on to the size.
        bad.U8(1);
        bad.Long(r.width);
        bad.Long(r.height);
        for (ULONG i = 0; i < r.pixels; ++i)
            bad.ULong(i);
        Reader badIn(bad.Bytes().data(), bad.Bytes().size());
        EXPECT_FALSE(kxps::ReadBitmap(badIn, read)) << r.what;
    }
}

TEST(KxMarshalData, PathsAreBoundedByTheirLimitAndTheBytesSent) {
    LONG data[] = {4, 5, 6};
    LONGARRAY path{3, data};
    Writer out;
    kxps::WritePath(out, &path);
    Reader in(out.Bytes().data(), out.Bytes().size());
    kxps::PathRecord read;
    ASSERT_TRUE(read.Read(in) && in.End());
    ASSERT_EQ(read.get()->count, 3);
    EXPECT_EQ(read.get()->data[2], 6);

    // A null path is written as a count of zero, and reading it leaves the data pointer null.
    Writer empty;
    kxps::WritePath(empty, nullptr);
    Reader emptyIn(empty.Bytes().data(), empty.Bytes().size());
    kxps::PathRecord none;
    ASSERT_TRUE(none.Read(emptyIn));
    EXPECT_EQ(none.get()->count, 0);
    EXPECT_EQ(none.get()->data, nullptr);

    // 257 is one above the limit. A count of 2 is within it, but only one number follows, so the
    // bytes sent must bound the count as well.
    for (ULONG count : {kxps::kMaxPathLength + 1, ULONG{2}}) {
        Writer bad;
        bad.ULong(count);
        bad.Long(1);
        Reader badIn(bad.Bytes().data(), bad.Bytes().size());
        kxps::PathRecord refused;
        EXPECT_FALSE(refused.Read(badIn)) << count;
    }
}

} // namespace
