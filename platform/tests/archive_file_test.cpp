/*
 * Checks file access and the renames that refuse to replace against real files, which the fixture
 * creates and reads back by bare name. The cases go from positions and contents through the
 * exceptions thrown on failure to the ownership of a wrapped descriptor. The last case runs the
 * same expectations over two rename functions.
 */
#include "archive_temp_folder.h"

#include "platform/exceptions.h"
#include "platform/file.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

using FileTest = TempFolderTest;

TEST_F(FileTest, WriteSeekReadRoundTrip) {
    {
        pf::File file(PathOf("data.bin"), pf::File::modeWriteCreate);
        file.Write("abcdef", 6);
        EXPECT_EQ(file.GetPosition(), 6);
        EXPECT_EQ(file.GetLength(), 6);
    }
    pf::File file(PathOf("data.bin"), pf::File::modeReadWrite);
    // Seek returns the new position: 2 back from the end of 6 bytes is 4, which leaves "ef" for a
    // read that asks for 8.
    EXPECT_EQ(file.Seek(-2, pf::File::end), 4);
    // Zeroed, so the two bytes read are followed by a terminator for the string comparison.
    char tail[8] = {};
    EXPECT_EQ(file.Read(tail, sizeof tail), 2u) << "a short read happens only at the end";
    EXPECT_STREQ(tail, "ef");
    file.Seek(1, pf::File::begin);
    // Overwrites in place from offset 1, so "abcdef" becomes "aXYdef" at the same length.
    file.Write("XY", 2);
    file.Flush();
    file.Close();
    EXPECT_EQ(BytesOf("data.bin"), (std::vector<uint8_t>{'a', 'X', 'Y', 'd', 'e', 'f'}));
}

TEST_F(FileTest, WriteCreateTruncatesAnExistingFile) {
    WriteBytes("data.bin", {1, 2, 3, 4});
    pf::File file(PathOf("data.bin"), pf::File::modeWriteCreate);
    EXPECT_EQ(file.GetLength(), 0);
}

TEST_F(FileTest, FailuresThrowTheFileExceptionWithErrorAndPath) {
    try {
        pf::File file(PathOf("missing.bin"), pf::File::modeRead);
        FAIL() << "opening a missing file must throw";
    } catch (const pf::FileException& e) {
        EXPECT_EQ(e.GetError(), ENOENT);
        EXPECT_EQ(e.GetPath(), PathOf("missing.bin"));
    }
    EXPECT_THROW(pf::File(PathOf("missing.bin"), pf::File::modeReadWrite), pf::FileException)
        << "read-write opens an existing file only";

    WriteBytes("data.bin", {1});
    pf::File readOnly(PathOf("data.bin"), pf::File::modeRead);
    EXPECT_THROW(readOnly.Write("x", 1), pf::FileException);
    // A position before the start is refused with an exception, not clamped to 0.
    EXPECT_THROW(readOnly.Seek(-5, pf::File::begin), pf::FileException);

    // A File built without a path has nothing open, and using it throws as a failed system call
    // would.
    pf::File closed;
    char byte;
    EXPECT_THROW(closed.Read(&byte, 1), pf::FileException);
    EXPECT_THROW(closed.GetLength(), pf::FileException);
}

TEST_F(FileTest, AWrappedHandleStaysOpenAfterCloseAndDestruction) {
    WriteBytes("data.bin", {10, 20, 30});
    int handle = ::open(PathOf("data.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    {
        pf::File wrapped(handle);
        uint8_t first;
        ASSERT_EQ(wrapped.Read(&first, 1), 1u);
        EXPECT_EQ(first, 10);
        wrapped.Close();
        EXPECT_FALSE(wrapped.IsOpen());
    }
    { pf::File wrapped(handle); }
    // The wrapper's one-byte read moved the offset it shares with the descriptor from 0 to 1, so
    // the next byte is 20. A File that read ahead would fail here.
    uint8_t second;
    ASSERT_EQ(::read(handle, &second, 1), 1) << "the caller's descriptor must still be open";
    EXPECT_EQ(second, 20) << "the wrapper reads at the shared position";
    ::close(handle);
}

// A rename that must not replace: a file or a dangling link that holds the new name (one that came
// while the caller looked for a free name) keeps it, byte for byte, and the file keeps its old name;
// a free name is taken. The same for the way taken where the file system cannot rename so.
TEST_F(FileTest, ARenameWithoutReplacingLeavesWhatHoldsTheName) {
    using Rename = std::function<bool(const std::string&, const std::string&)>;
    const std::pair<const char*, Rename> ways[] = {{"rename", pf::RenameWithoutReplacing},
                                                   {"link", pf::detail::LinkWithoutReplacing}};
    // The zero byte inside shows that the contents survive as bytes, not merely up to a
    // terminator.
    const std::vector<uint8_t> moved = {'d', 'a', 'm', 0, 'x'};
    const std::vector<uint8_t> there = {'n', 'e', 'w', '\n'};
    for (const auto& [way, rename] : ways) {
        SCOPED_TRACE(way);
        WriteBytes("file", moved);
        WriteBytes("taken", there);
        // Cleared so that the EEXIST checked below can only come from this call.
        errno = 0;
        EXPECT_FALSE(rename(PathOf("file"), PathOf("taken")));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(BytesOf("taken"), there);
        EXPECT_EQ(BytesOf("file"), moved);

        // The link's target does not exist, so a check that follows links would call the name
        // free. That "nowhere" is still missing afterwards shows nothing was written through the
        // link.
        std::filesystem::create_symlink(PathOf("nowhere"), PathOf("dangling"));
        EXPECT_FALSE(rename(PathOf("file"), PathOf("dangling")));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_TRUE(std::filesystem::is_symlink(PathOf("dangling")));
        EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));

        // The same file has been refused twice by now and must still be movable.
        EXPECT_TRUE(rename(PathOf("file"), PathOf("free")));
        EXPECT_FALSE(std::filesystem::exists(PathOf("file")));
        EXPECT_EQ(BytesOf("free"), moved);
        // Frees the names for the next pass, where creating the link again would otherwise throw;
        // remove takes away the link itself, not its target.
        for (const char* name : {"taken", "dangling", "free"})
            std::filesystem::remove(PathOf(name));
    }
}

} // namespace
