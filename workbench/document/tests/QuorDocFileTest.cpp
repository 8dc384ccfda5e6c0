// The workbench document file: a bench of the test modules saved and reopened, the exact layout, the
// header and version table, the older native layout, the tool sections, failures and their
// messages, saving over an existing file, and the per-user configuration file.
#include "QuorDocFileTestSupport.h"

#include "platform/exceptions.h"

#include <gmock/gmock.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a child process wrote into a pipe until it closed it; the pipe's end is closed.
std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The tool sections that the empty defaults write: three empty sections and the acquisition state.
Bytes EmptyToolSections() {
    Bytes bytes = Ints({2, 0, 2, 0, 2, 0, 2, 1});
    Append(bytes, Field("KxD723AcqDam", 20));
    Append(bytes, Ints({0}));
    return bytes;
}

Bytes NativeHeader(float version) {
    Bytes header(84, '\0');
    Put(header, 0, std::string("Quandrel Quor "));
    SetFloatAt(header, 40, version);
    return header;
}

// The text at offset 2, as the older products wrote it.
Bytes OlderHeader(const std::string& text) {
    Bytes header(84, '\0');
    header[0] = 0x1C;
    Put(header, 2, text);
    return header;
}

class QuorDocFileTest : public DocFileFixture {};

TEST_F(QuorDocFileTest, ABenchSavedAndReopenedGivesTheSameBenchAndTheSameBytes) {
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string first = DocPath("bench.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(first));

    auto loaded = NewDocument();
    m_events.clear();
    ASSERT_TRUE(QuorDocFile(*loaded).Open(first));
    EXPECT_THAT(m_messages, IsEmpty());
    EXPECT_THAT(Descriptions(*loaded), ElementsAre("KxBenchBlock label=1 setting=0.75 links= reserved=0",
                                                   "KxBenchBlock label=2 setting=1.25 links= reserved=0",
                                                   "KxBenchLink label=1 setting=1.75 links=1;2; reserved=1"));
    EXPECT_THAT(m_loadedViews, ElementsAre(11, 22));
    // The calculator sees the bench only once it is complete.
    EXPECT_THAT(m_events, ElementsAre("components 0", "pause", "resume", "components 3"));
    EXPECT_FALSE(loaded->IsModified());
    EXPECT_EQ(loaded->GetPathName(), first);
    EXPECT_EQ(loaded->GetVersion(), 1.5f);

    const std::string second = DocPath("again.qrf");
    ASSERT_TRUE(QuorDocFile(*loaded).Save(second));
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

TEST_F(QuorDocFileTest, AnEmptyBenchIsTheHeaderTheImageAndTheEmptyToolSections) {
    m_savedViews = {11};
    auto doc = NewDocument();
    const std::string path = DocPath("empty.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));

    // Views (marker, state, end), no component, no label, no close-up window, no link.
    const Bytes image = Ints({1, 2, 11, 0, 0, 1, 0, 1, 0});
    Bytes expected = NativeHeader(1.5f);
    Append(expected, Ints({static_cast<int32_t>(image.size())}));
    Append(expected, image);
    Append(expected, EmptyToolSections());
    EXPECT_EQ(ReadBytes(path), expected);

    auto loaded = NewDocument();
    ASSERT_TRUE(QuorDocFile(*loaded).Open(path));
    EXPECT_TRUE(loaded->GetComponents().empty());
    EXPECT_THAT(m_loadedViews, ElementsAre(11));
}

TEST_F(QuorDocFileTest, LabelsGoOnCountingAfterAReload) {
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    Place(*doc, kBlock, 2);
    const std::string path = DocPath("labels.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));

    auto loaded = NewDocument();
    ASSERT_TRUE(QuorDocFile(*loaded).Open(path));
    KxCOMObject next = Place(*loaded, kBlock, 3);
    std::string label;
    next.GetLabel(label);
    EXPECT_EQ(label, "3");
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    int kind;            // 0: refused
    const char* message; // when refused
};

TEST_F(QuorDocFileTest, TheHeaderTellsTheKindOfFileOrRefusesIt) {
    Bytes afterZero = NativeHeader(1.5f);
    Put(afterZero, 15, std::string("anything after the zero"));
    const Bytes current = NativeHeader(1.5f);
    Bytes unterminated(84, 'x');
    Append(unterminated, Field("Quandrel EMS QBE File Ver 1.1", 40));
    const HeaderCase cases[] = {
        {"1.6 refused", NativeHeader(1.6f), 0, "Invalid file version"},
        {"1.5 current", NativeHeader(1.5f), QuorDocFile::kindNative, nullptr},
        {"1.45 current", NativeHeader(1.45f), QuorDocFile::kindNative, nullptr},
        {"1.4 current in float32", NativeHeader(1.4f), QuorDocFile::kindNative, nullptr},
        {"1.3 older native", NativeHeader(1.3f), QuorDocFile::kindOldNative, nullptr},
        {"not a number refused", NativeHeader(std::nanf("")), 0, "Invalid file version"},
        {"text after the zero ignored", afterZero, QuorDocFile::kindNative, nullptr},
        {"older electromechanical 1.1", OlderHeader("Quandrel EMS QBE File Ver 1.1"), QuorDocFile::kindOldEms,
         nullptr},
        {"older electromechanical 1.0", OlderHeader("Quandrel EMS QBE File Ver 1.0"), 0,
         "Invalid file version"},
        {"older communications 1.2", OlderHeader("Quandrel Pexal-ACOM File Ver 1.2"),
         QuorDocFile::kindOldAcom, nullptr},
        {"older communications 1.1", OlderHeader("Quandrel Pexal-ACOM File Ver 1.1"), 0,
         "Invalid file version"},
        {"unknown text", OlderHeader("Some other program 1.1"), 0, "Invalid file header"},
        {"magic with another character", OlderHeader("Quandrel Quor!"), 0, "Invalid file header"},
        {"search stays in the header", unterminated, 0, "Invalid file header"},
        {"shorter than a header", Bytes(current.begin(), current.begin() + 60), 0, "Invalid file header"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        const std::string path = DocPath("header.qrf");
        WriteBytes(path, c.bytes);
        auto doc = NewDocument();
        pf::File file(path, pf::File::modeRead);
        QuorDocFile reader(*doc);
        if (c.kind != 0) {
            EXPECT_EQ(reader.CheckFileHeader(file), c.kind);
            EXPECT_EQ(file.GetPosition(), 84);
            EXPECT_THAT(m_messages, IsEmpty());
            continue;
        }
        try {
            reader.CheckFileHeader(file);
            ADD_FAILURE() << "the header was taken";
        } catch (const QuorUserException& refusal) {
            EXPECT_EQ(refusal.Text(), c.message);
        }
        // Opened, the refusal names the file.
        EXPECT_FALSE(QuorDocFile(*doc).Open(path));
        EXPECT_THAT(m_messages, ElementsAre(path + ": " + c.message));
    }
}

TEST_F(QuorDocFileTest, VersionsFrom14ReadTheImageAndTheirOneToolSection) {
    const std::string path = DocPath("bench.qrf");
    const Bytes saved = SavedBench(path);
    const size_t imageEnd = 88 + static_cast<size_t>(IntAt(saved, 84));
    RecordToolSections();
    for (float version : {1.4f, 1.45f}) {
        SCOPED_TRACE(version);
        Bytes older(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(imageEnd));
        SetFloatAt(older, 40, version);
        Append(older, Ints({102, 104}));
        WriteBytes(path, older);
        m_sections.clear();
        auto loaded = NewDocument();
        ASSERT_TRUE(QuorDocFile(*loaded).Open(path));
        EXPECT_EQ(loaded->GetComponents().size(), 3u);
        EXPECT_THAT(m_sections, ElementsAre("com load 102", "acquisition load 104"));
        EXPECT_EQ(loaded->GetVersion(), 1.5f);
    }
}

// The older native layout from the image of a current file of blocks: no leading view marker, the
// header in front, labels only above 1.0, close-up windows only above 1.1 (compared in float32).
TEST_F(QuorDocFileTest, OlderNativeFilesReadTheSectionsOfTheirVersion) {
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    Place(*doc, kBlock, 2);
    const std::string path = DocPath("old.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    const Bytes saved = ReadBytes(path);
    const Bytes image(saved.begin() + 88, saved.begin() + 88 + IntAt(saved, 84));
    const size_t links = 2 * 4; // each block's empty link block
    const size_t closeUps = 8;
    const size_t labels = LabelSectionSize(*doc);
    const size_t componentsEnd = image.size() - links - closeUps - labels;

    struct OldCase {
        float version;
        bool labels;
        bool closeUps;
    };
    for (const OldCase& c :
         {OldCase{1.3f, true, true}, OldCase{1.1f, true, false}, OldCase{1.0f, false, false}}) {
        SCOPED_TRACE(c.version);
        Bytes old = NativeHeader(c.version);
        old.insert(old.end(), image.begin() + 4, image.begin() + static_cast<std::ptrdiff_t>(componentsEnd));
        const auto labelsAt = image.begin() + static_cast<std::ptrdiff_t>(componentsEnd);
        if (c.labels) old.insert(old.end(), labelsAt, labelsAt + static_cast<std::ptrdiff_t>(labels));
        if (c.closeUps) Append(old, Ints({1, 0}));
        old.insert(old.end(), image.end() - static_cast<std::ptrdiff_t>(links), image.end());
        WriteBytes(path, old);

        auto loaded = NewDocument();
        ASSERT_TRUE(QuorDocFile(*loaded).Open(path));
        EXPECT_THAT(m_messages, IsEmpty());
        EXPECT_THAT(Descriptions(*loaded), ElementsAre("KxBenchBlock label=1 setting=0.25 links= reserved=0",
                                                       "KxBenchBlock label=2 setting=0.5 links= reserved=0"));
        EXPECT_EQ(loaded->GetLabels().GetSize(), c.labels ? 1u : 0u);
        EXPECT_EQ(loaded->GetVersion(), 1.5f);
    }
}

// A current file whose version field was damaged claims the older layout, which it does not
// follow: it is refused, never opened as an empty bench that a save would write over the file.
TEST_F(QuorDocFileTest, ACurrentFileWithADamagedVersionIsRefused) {
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string path = DocPath("damaged.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    const Bytes saved = ReadBytes(path);
    for (const float version : {0.0f, 1.0f, 1.3f, std::numeric_limits<float>::denorm_min()}) {
        SCOPED_TRACE(version);
        Bytes damaged = saved;
        SetFloatAt(damaged, 40, version);
        WriteBytes(path, damaged);
        m_messages.clear();
        auto loaded = NewDocument();
        EXPECT_FALSE(QuorDocFile(*loaded).Open(path));
        EXPECT_EQ(m_messages.size(), 1u);
        EXPECT_THAT(loaded->GetComponents(), IsEmpty());
    }
}

// A file cut short says which file and that it is damaged.
TEST_F(QuorDocFileTest, ADamagedFileIsNamedInItsMessage) {
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string path = DocPath("cut.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    Bytes cut = ReadBytes(path);
    cut.resize(cut.size() / 2);
    WriteBytes(path, cut);
    auto loaded = NewDocument();
    EXPECT_FALSE(QuorDocFile(*loaded).Open(path));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().rfind(path + ": the file is damaged", 0), 0u) << m_messages.front();
}

// The acquisition state ends a document: bytes after it (100 KB of junk), or a tool section of a
// version no writer wrote, are damage, refused with one message naming the file before anything of
// the file applies.
TEST_F(QuorDocFileTest, BytesAfterTheLastSectionOrAnUnknownSectionAreRefused) {
    const std::string path = DocPath("bench.qrf");
    const Bytes saved = SavedBench(path);
    const size_t imageEnd = 88 + static_cast<size_t>(IntAt(saved, 84));
    Bytes junk = saved;
    junk.resize(saved.size() + 100 * 1024, '\x5A');
    Bytes version3 = saved;
    SetIntAt(version3, imageEnd + 8, 3); // the communications section, after the empty one before it
    const struct {
        const char* name;
        const Bytes& bytes;
        std::string message;
    } cases[] = {
        {"junk after the acquisition state", junk,
         path + ": the file is damaged (102400 bytes follow its last section)"},
        {"a tool section of version 3", version3, path + ": the file is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        m_messages.clear();
        auto loaded = NewDocument();
        EXPECT_FALSE(QuorDocFile(*loaded).Open(path));
        EXPECT_THAT(m_messages, ElementsAre(StartsWith(c.message)));
        EXPECT_THAT(loaded->GetComponents(), IsEmpty());
    }
}

TEST_F(QuorDocFileTest, TheToolSectionsFollowTheImageInTheirOrder) {
    RecordToolSections();
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string path = DocPath("tools.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    const Bytes saved = ReadBytes(path);
    const size_t imageEnd = 88 + static_cast<size_t>(IntAt(saved, 84));
    EXPECT_EQ(Bytes(saved.begin() + static_cast<std::ptrdiff_t>(imageEnd), saved.end()),
              Ints({101, 102, 103, 104}));
    const std::string temp = m_folder.string() + "/temp/";
    EXPECT_THAT(m_sections, ElementsAre("ems store " + temp, "com store " + temp, "misc store " + temp,
                                        "acquisition store " + temp));

    m_sections.clear();
    auto loaded = NewDocument();
    ASSERT_TRUE(QuorDocFile(*loaded).Open(path));
    EXPECT_THAT(m_sections,
                ElementsAre("ems load 101", "com load 102", "misc load 103", "acquisition load 104"));
}

// Without the tools managers the stored sections of every layout are checked and stepped over.
TEST_F(QuorDocFileTest, StoredToolSectionsAreSkippedWithEveryLengthChecked) {
    Bytes sections = Ints({1, 1}); // the older electromechanical layout, one entry
    Append(sections, Field("KxD723AcqSim", 20));
    Append(sections, Field("KxScopeEms.1", 20));
    Append(sections, Ints({1, 3}));
    Append(sections, std::string("abc"));
    Append(sections, Ints({1, 1})); // communications, version 1
    Append(sections, Field("KxD733AcqSim", 20));
    Append(sections, Field("KxTRMS.1", 20));
    Append(sections, Ints({2}));
    Append(sections, std::string("xy"));
    Append(sections, Ints({2, 2, 2})); // miscellaneous, version 2: one entry, one of an unknown version
    Append(sections, Field("", 20));
    Append(sections, Field("KxDataTableSim.1", 20));
    Append(sections, Ints({1, 1}));
    Append(sections, std::string("z"));
    Append(sections, Ints({9}));
    Append(sections, Ints({2, 1})); // acquisition state
    Append(sections, Field("KxD723AcqDam", 20));
    Append(sections, Ints({4}));
    Append(sections, std::string("data"));

    auto doc = NewDocument();
    const std::string path = DocPath("sections.bin");
    auto run = [&](const Bytes& bytes) {
        WriteBytes(path, bytes);
        pf::File file(path, pf::File::modeRead);
        QuorDocFile reader(*doc);
        const BOOL done = reader.SerializeToolSections(file, 1, "/nowhere/");
        SerializeSection(acquisitionState, file, 1, "/nowhere/");
        return std::make_pair(done, file.GetPosition());
    };
    EXPECT_EQ(run(sections), std::make_pair(TRUE, static_cast<int64_t>(sections.size())));

    // A length beyond the end of the file fails the section without reading past it.
    Bytes damaged = sections;
    SetIntAt(damaged, 8 + 40 + 4, 1 << 30);
    EXPECT_EQ(run(damaged).first, FALSE);
    Bytes cut(sections.begin(), sections.begin() + 60);
    EXPECT_EQ(run(cut).first, FALSE);
    EXPECT_TRUE(fs::is_empty(m_folder / "temp"));
}

TEST_F(QuorDocFileTest, AComponentThatIsNotInstalledIsNamedInTheMessage) {
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string path = DocPath("bench.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    Bytes bytes = ReadBytes(path);
    ASSERT_TRUE(ReplaceFirst(bytes, "KxBenchLink", "KxBenchLinq"));
    WriteBytes(path, bytes);

    auto loaded = NewDocument();
    m_events.clear();
    EXPECT_FALSE(QuorDocFile(*loaded).Open(path));
    EXPECT_THAT(m_messages, ElementsAre(path + ": Invalid component \"KxBenchLinq\""));
    EXPECT_TRUE(loaded->GetComponents().empty());
    EXPECT_EQ(loaded->GetLabels().GetSize(), 0u);
    // The calculator never saw a half-read bench; it is left with the emptied one.
    ASSERT_GE(m_events.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(m_events.begin(), m_events.begin() + 3),
                ElementsAre("components 0", "pause", "resume"));
    EXPECT_EQ(m_events.back(), "components 0");
}

// A part the component refuses to create while it reads its own stream is named in one message: the
// component's, shown by the document, with no second report of a damaged file.
TEST_F(QuorDocFileTest, APartThatIsNotInstalledIsNamedInOneMessage) {
    auto doc = NewDocument();
    KxCOMObject block = Place(*doc, kBlock, 3);
    KxCOMObject part;
    ASSERT_TRUE(part.Create(kLink));
    part.AttachToParent(2, 0, block);
    const std::string path = DocPath("parts.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    Bytes bytes = ReadBytes(path);
    ASSERT_TRUE(ReplaceFirst(bytes, "KxBenchLink", "KxBenchLinq"));
    WriteBytes(path, bytes);

    auto loaded = NewDocument();
    EXPECT_FALSE(QuorDocFile(*loaded).Open(path));
    EXPECT_THAT(m_messages, ElementsAre(path + ": Invalid component \"KxBenchLinq\""));
    EXPECT_TRUE(loaded->GetComponents().empty());
}

TEST_F(QuorDocFileTest, AProgIdInTwoByteCharactersIsRead) {
    auto doc = NewDocument();
    Place(*doc, kBlock, 4);
    const std::string path = DocPath("wide.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    Bytes bytes = ReadBytes(path);
    Bytes wide = {'\xFF', '\xFE', '\xFF', static_cast<char>(sizeof kBlock - 1)};
    for (const char* c = kBlock; *c; ++c)
        wide.insert(wide.end(), {*c, '\0'});
    std::string narrow(1, static_cast<char>(sizeof kBlock - 1));
    narrow += kBlock;
    ASSERT_TRUE(ReplaceFirst(bytes, narrow, std::string(wide.begin(), wide.end())));
    SetIntAt(bytes, 84, IntAt(bytes, 84) + static_cast<int32_t>(wide.size() - narrow.size()));
    WriteBytes(path, bytes);

    auto loaded = NewDocument();
    ASSERT_TRUE(QuorDocFile(*loaded).Open(path));
    EXPECT_THAT(Descriptions(*loaded), ElementsAre("KxBenchBlock label=1 setting=1 links= reserved=0"));
}

TEST_F(QuorDocFileTest, AWindowThatCannotBeOpenedEndsTheLoad) {
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string path = DocPath("views.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    m_refuseNextView = true;

    auto loaded = NewDocument();
    EXPECT_FALSE(QuorDocFile(*loaded).Open(path));
    EXPECT_THAT(m_messages, ElementsAre(path + ": All windows can't be loaded"));
    EXPECT_TRUE(loaded->GetComponents().empty());
}

TEST_F(QuorDocFileTest, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string path = DocPath("kept.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    const Bytes before = ReadBytes(path);

    KxCOMObject failing = Place(*doc, kBlock, 9);
    failing.SetProperty(kBenchFailStore, 1);
    EXPECT_FALSE(QuorDocFile(*doc).Save(path));
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre("kept.qrf"));
    EXPECT_EQ(m_pauses, m_resumes);
}

// A read-only document is not saved over, nor is a bench whose folder may not be written: the save
// says why in the user's words and offers to save the bench elsewhere, which Yes asks for; the
// document is left alone. A save that fails otherwise (a folder that is not there) names the document
// in the system's words.
TEST_F(QuorDocFileTest, ASaveThatCannotBeWrittenSaysWhyAndOffersToSaveElsewhere) {
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    const std::string kept = DocPath("kept.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(kept));
    const Bytes before = ReadBytes(kept);
    ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
    Place(*doc, kBlock, 2);
    for (const SaveAnswer answer : {answerNo, answerYes}) {
        SCOPED_TRACE(answer);
        m_messages.clear();
        m_elsewhereQuestions.clear();
        m_elsewhereAnswer = answer;
        QuorDocFile file(*doc);
        EXPECT_FALSE(file.Save(kept));
        EXPECT_EQ(file.WantsSaveAs(), answer == answerYes);
        EXPECT_THAT(m_messages, IsEmpty());
        EXPECT_THAT(m_elsewhereQuestions,
                    ElementsAre(kept + " cannot be saved where it is: the file is read-only.\n"
                                       "Do you want to save the bench under another name?"));
    }
    EXPECT_EQ(ReadBytes(kept), before);

    const std::string nowhere = (m_folder / "missing" / "bench.qrf").string();
    m_elsewhereQuestions.clear();
    EXPECT_FALSE(QuorDocFile(*doc).Save(nowhere));
    EXPECT_THAT(m_elsewhereQuestions, IsEmpty());
    EXPECT_THAT(m_messages, ElementsAre(nowhere + ": " + std::strerror(ENOENT)));
    EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre("kept.qrf"));
}

// A folder the user may not write: the save runs in a child process as a user who is not its owner
// (root writes any folder, whatever its mode), and tells what it met through a pipe.
TEST_F(QuorDocFileTest, ABenchInAFolderThatMayNotBeWrittenIsOfferedToBeSavedElsewhere) {
    const fs::path shelf = m_folder / "shelf";
    fs::create_directory(shelf);
    const std::string path = (shelf / "bench.qrf").string();
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const Bytes before = ReadBytes(path);
    Place(*doc, kBlock, 2);
    // Anyone may pass through the test's folder (under /tmp), nobody but root may add files to the shelf.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(shelf.c_str(), 0555), 0);
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(said[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        m_elsewhereAnswer = answerYes;
        QuorDocFile file(*doc);
        const bool written = file.Save(path);
        std::string told;
        for (const std::string& question : m_elsewhereQuestions)
            told += question + "\n";
        for (const std::string& message : m_messages)
            told += "message: " + message + "\n";
        (void)!::write(said[1], told.data(), told.size());
        ::_exit(written ? 3 : file.WantsSaveAs() ? 0 : 4);
    }
    ::close(said[1]);
    const std::string told = ReadToEnd(said[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no other user, 3: it was saved, 4: Save As was not taken";
    EXPECT_EQ(told, path + " cannot be saved where it is: you may not create files in its folder " +
                        shelf.string() + ".\nDo you want to save the bench under another name?\n");
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_THAT(FilesIn(shelf), ElementsAre("bench.qrf"));
    ::chmod(shelf.c_str(), 0755);
}

// A save that runs out of room (here the process's file size limit, as "ulimit -f" sets it) names the
// document the user saved, never the temporary file it was writing, and the limit it ran into, wherever
// the limit cuts the file (in the header, inside a component's own data, which the component only
// reports as not written, or further on); the process goes on, where the limit's signal used to end it,
// the bench stays changed, and the document and its folder are left as they were, its temporary file
// gone before the message waits for the user. Each save runs in a child process: the signal would end
// this one.
TEST_F(QuorDocFileTest, ASaveThatRunsOutOfRoomNamesTheDocument) {
    auto doc = NewDocument();
    BuildBench(*doc);
    const std::string path = DocPath("bench.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    const Bytes before = ReadBytes(path);
    Place(*doc, kBlock, 9);
    doc->SetModifiedFlag(TRUE);
    const size_t whole = ReadBytes(path).size();
    // The program ignores the limit's signal (its writes then fail with EFBIG); a process that does not
    // is not ended by it either.
    for (const bool ignored : {false, true}) {
        for (rlim_t limit = 100; limit < whole; limit += 16) {
            SCOPED_TRACE("limit " + std::to_string(limit) + (ignored ? ", the signal ignored" : ""));
            int said[2];
            ASSERT_EQ(::pipe(said), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(said[0]);
                struct rlimit small {};
                ::getrlimit(RLIMIT_FSIZE, &small);
                small.rlim_cur = limit;
                if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(2);
                if (ignored) std::signal(SIGXFSZ, SIG_IGN);
                m_messages.clear();
                m_onMessage = [&] {
                    std::string line;
                    for (const std::string& name : FilesIn(m_folder / "docs"))
                        line += " " + name;
                    m_messages.push_back("beside it:" + line);
                };
                const bool written = QuorDocFile(*doc).Save(path);
                for (const std::string& message : m_messages)
                    (void)!::write(said[1], (message + "\n").data(), message.size() + 1);
                ::_exit(written ? 3 : doc->IsModified() ? 0 : 4);
            }
            ::close(said[1]);
            const std::string messages = ReadToEnd(said[0]);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status))
                << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WEXITSTATUS(status), 0) << "3: it was saved, 4: the bench no longer counts as changed";
            EXPECT_EQ(messages, path + ": " + std::strerror(EFBIG) +
                                    " (the file-size limit of this process is " + std::to_string(limit) +
                                    " bytes)\nbeside it: bench.qrf\n");
            EXPECT_EQ(ReadBytes(path), before);
            EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre("bench.qrf"));
        }
    }
}

// Closing a bench takes each module off its base in turn, from the front of the base's list: every
// removal moved all the proxies after it, each copy taking and giving a reference per interface, so
// 4,000 modules on one base took 17 s and an older station of 32,767 more than a quarter of an hour.
TEST_F(QuorDocFileTest, ABenchOfManyModulesOnOneBaseCloses) {
    constexpr int kModules = 4000;
    auto doc = NewDocument();
    KxCOMObject base = Place(*doc, kBlock, 1);
    for (int i = 0; i < kModules; ++i) {
        KxCOMObject module;
        ASSERT_TRUE(module.Create(kBlock));
        module.AttachToParent(kxParentLink, -1, base);
    }
    KxCOMObject last;
    base.GetChild(kModules - 1, last);
    ASSERT_TRUE(last.GetUnknown());
    doc->OnCloseDocument();
    EXPECT_THAT(doc->GetComponents(), IsEmpty());
    KxCOMObject left;
    base.GetChild(0, left);
    EXPECT_FALSE(left.GetUnknown()) << "every module was taken off the base";
}

// A save writes a hidden temporary file named after the document and removes no file but that one:
// a user's files named as the temporary files once were, and the hidden one a killed save left,
// stay as they were.
TEST_F(QuorDocFileTest, ASaveTouchesNoFileButItsOwnHiddenTemporary) {
    const std::vector<std::string> others = {".bench.qrf.1234.tmp", "Quor notes.vtp", "Quor2024.vtp",
                                             "Quor7.vtp"};
    for (const std::string& name : others)
        WriteBytes(DocPath(name), Bytes(16, 'x'));
    std::vector<std::string> whileWriting;
    SeeFilesWhileSaving(whileWriting);
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    ASSERT_TRUE(QuorDocFile(*doc).Save(DocPath("bench.qrf")));
    std::vector<std::string> expected = others;
    expected.push_back("bench.qrf");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(m_folder / "docs"), expected);
    for (const std::string& name : others)
        EXPECT_EQ(ReadBytes(DocPath(name)), Bytes(16, 'x')) << name;
    ASSERT_EQ(whileWriting.size(), others.size() + 1);
    const std::vector<std::string> before(whileWriting);
    whileWriting.erase(std::remove_if(whileWriting.begin(), whileWriting.end(),
                                      [&](const std::string& name) {
                                          return std::find(others.begin(), others.end(), name) !=
                                                 others.end();
                                      }),
                       whileWriting.end());
    ASSERT_EQ(whileWriting.size(), 1u) << ::testing::PrintToString(before);
    EXPECT_THAT(whileWriting.front(), StartsWith(".bench.qrf."));
}

// A save that fails removes its own temporary file, and only while the name is still that file's:
// another file that took the name meanwhile (moved there by a user or another program) stays as it
// is. Either way the bench saved before stays as it was.
TEST_F(QuorDocFileTest, AFailedSaveRemovesItsTemporaryButNoFileThatTookItsName) {
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    const std::string path = DocPath("bench.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    const Bytes before = ReadBytes(path);
    const Bytes other(16, 'y');
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "another file took the temporary's name" : "the temporary as the save made it");
        std::string temp;
        m_sectionHandler = [&](FileSection section, pf::File& file, int loading, const std::string& folder) {
            if (section != acquisitionState || loading)
                return QuorDocSite::SerializeSection(section, file, loading, folder);
            for (const std::string& name : FilesIn(m_folder / "docs"))
                if (name != "bench.qrf") temp = DocPath(name);
            if (taken) {
                WriteBytes(DocPath("other"), other);
                fs::rename(DocPath("other"), temp);
            }
            throw std::runtime_error("the disk went away");
        };
        m_messages.clear();
        EXPECT_FALSE(QuorDocFile(*doc).Save(path));
        m_sectionHandler = {};
        EXPECT_THAT(m_messages, ElementsAre(path + ": the disk went away"));
        ASSERT_FALSE(temp.empty()) << "no temporary while the bench was written";
        EXPECT_EQ(ReadBytes(path), before);
        if (taken) {
            ASSERT_TRUE(fs::exists(temp)) << "the file that took the name was removed";
            EXPECT_EQ(ReadBytes(temp), other);
            fs::remove(temp);
        } else {
            EXPECT_FALSE(fs::exists(temp)) << "the save left its temporary";
        }
        EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre("bench.qrf"));
    }
}

// A bench whose name is near the longest a folder takes saves through a temporary file whose name
// is cut to fit, at a character's start: a name cut inside a character is not valid UTF-8, and the
// file dialog could not list the file a killed save left.
TEST_F(QuorDocFileTest, TheTemporaryOfALongNameIsCutBetweenCharacters) {
    std::string name;
    for (int i = 0; i < 60; ++i)
        name += "\xF0\x9F\x98\x80";
    name += ".qrf";
    std::vector<std::string> whileWriting;
    SeeFilesWhileSaving(whileWriting);
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    ASSERT_TRUE(QuorDocFile(*doc).Save(DocPath(name))) << ::testing::PrintToString(m_messages);
    EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre(name));
    ASSERT_EQ(whileWriting.size(), 1u);
    const std::string temp = whileWriting.front();
    EXPECT_LE(temp.size(), static_cast<size_t>(NAME_MAX));
    // "." + the name's start + "." + a number + ".tmp"
    const size_t cut = temp.rfind('.', temp.size() - 5);
    ASSERT_NE(cut, std::string::npos);
    const std::string start = temp.substr(1, cut - 1);
    EXPECT_EQ(start.size() % 4, 0u) << "cut inside a character after " << start.size() << " bytes";
    EXPECT_EQ(name.compare(0, start.size(), start), 0);
    EXPECT_GT(start.size(), 200u);
}

// A bench holding a value that is no number (a diverged state, a placement gone wrong) is not saved:
// the save stops naming the component, and the file saved before stays as it was.
TEST_F(QuorDocFileTest, AValueThatIsNoNumberIsNeverSaved) {
    const std::function<void(KxCOMObject&)> damages[] = {
        [](KxCOMObject& block) {
            block.SetPosition(KxPoint3D(std::numeric_limits<double>::quiet_NaN(), 0, 0, 1));
        },
        [](KxCOMObject& block) { block.Rotate(std::numeric_limits<float>::infinity()); },
        [](KxCOMObject& block) { block.SetProperty(kBenchNoNumber, 1); },
    };
    const std::string path = DocPath("bench.qrf");
    for (const auto& damage : damages) {
        auto doc = NewDocument();
        KxCOMObject block = Place(*doc, kBlock, 1);
        ASSERT_TRUE(QuorDocFile(*doc).Save(path));
        const Bytes before = ReadBytes(path);
        damage(block);
        m_messages.clear();
        EXPECT_FALSE(QuorDocFile(*doc).Save(path));
        EXPECT_THAT(m_messages,
                    ElementsAre(path + ": Component \"KxBenchBlock\" holds a value that is not a number and "
                                       "cannot be saved"));
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre("bench.qrf"));
    }
}

// A save over the file the bench last read or wrote asks first when another writer changed it since:
// another program's save put a new file there, a writer wrote it in place, or only touched it within
// the second. Only Yes replaces it; else the file stays as the other writer left it, and the save fails
// without a message. A file unchanged since, one that has gone, and Save As onto another file are saved
// without a question.
TEST_F(QuorDocFileTest, ASaveOverAFileChangedSinceTheBenchKnewItAsksFirst) {
    const std::string path = DocPath("bench.qrf");
    struct Writer {
        const char* what;
        std::function<void()> write;
    };
    const Writer writers[] = {
        {"another program's save",
         [&] {
             auto other = NewDocument();
             Place(*other, kBlock, 9);
             ASSERT_TRUE(QuorDocFile(*other).Save(DocPath("other.qrf")));
             fs::rename(DocPath("other.qrf"), path);
         }},
        {"a write in place", [&] { std::ofstream(path, std::ios::binary | std::ios::app) << 'x'; }},
        {"a touch within the second",
         [&] { fs::last_write_time(path, fs::last_write_time(path) + std::chrono::milliseconds(1)); }},
    };
    const SaveAnswer answers[] = {answerYes, answerNo, answerCancel};
    for (const bool opened : {false, true}) {
        for (const Writer& writer : writers) {
            for (const SaveAnswer answer : answers) {
                SCOPED_TRACE(std::string(opened ? "opened, " : "saved, ") + writer.what + ", answer " +
                             std::to_string(answer));
                auto doc = NewDocument();
                Place(*doc, kBlock, 1);
                ASSERT_TRUE(QuorDocFile(*doc).Save(path));
                if (opened) {
                    ASSERT_TRUE(QuorDocFile(*doc).Open(path));
                }
                writer.write();
                const Bytes theirs = ReadBytes(path);
                struct stat left {};
                ASSERT_EQ(::stat(path.c_str(), &left), 0);
                m_replaceQuestions.clear();
                m_replaceAnswer = answer;
                m_messages.clear();
                EXPECT_EQ(QuorDocFile(*doc).Save(path), answer == answerYes);
                EXPECT_THAT(m_replaceQuestions, ElementsAre(path));
                EXPECT_TRUE(m_messages.empty()) << m_messages.front();
                struct stat now {};
                ASSERT_EQ(::stat(path.c_str(), &now), 0);
                // Only a save puts a new file in the name's place.
                EXPECT_EQ(now.st_ino != left.st_ino, answer == answerYes);
                if (answer != answerYes) {
                    EXPECT_EQ(ReadBytes(path), theirs);
                }
                EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre("bench.qrf"));
                // What the bench wrote is what it knows now; the file another wrote stays unknown.
                m_replaceQuestions.clear();
                EXPECT_EQ(QuorDocFile(*doc).Save(path), answer == answerYes);
                EXPECT_EQ(m_replaceQuestions.size(), answer == answerYes ? 0u : 1u);
            }
        }
    }
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    m_replaceQuestions.clear();
    ASSERT_TRUE(QuorDocFile(*doc).Save(path));
    writers[0].write();
    EXPECT_TRUE(QuorDocFile(*doc).Save(DocPath("elsewhere.qrf")));
    fs::remove(DocPath("elsewhere.qrf"));
    EXPECT_TRUE(QuorDocFile(*doc).Save(DocPath("elsewhere.qrf")));
    EXPECT_TRUE(m_replaceQuestions.empty());
}

// A symbolic link put at the bench's name (to another bench, to a text file), a file put where the
// bench's own link was, its link made to name another file, and any of these further down the links
// that led to its file (the file a link named swapped for a link to another bench, a link between made
// to name another bench) are changes too: the save asks first, naming the bench. No leaves all as it
// is. Yes never writes through a link: the bench's file takes the place of the bench's name, what the
// links named stays as it was, and the bench knows its own file from then on. Through its own links,
// unchanged, the bench is saved without a question.
TEST_F(QuorDocFileTest, ALinkPutAtTheBenchsNameIsAskedAboutAndNeverSavedThrough) {
    const std::string bench = DocPath("bench.qrf");
    const std::string real = DocPath("real.qrf");
    const std::string middle = DocPath("middle.qrf");
    const std::string kept = DocPath("real.bak");
    const std::string other = DocPath("other.qrf");
    const std::string text = DocPath("notes.txt");
    const Bytes notes(40, 'n');
    // How the bench's name leads to its file: it is the file, a link to real, or a link to a link to
    // real.
    enum Reached { asFile, throughLink, throughTwoLinks };
    struct Case {
        const char* what;
        Reached reached;
        // What another program does, and where the bench's file is then.
        std::function<void()> change;
        std::string left;
    };
    const auto relink = [](const std::string& name, const std::string& to) {
        fs::remove(name);
        fs::create_symlink(to, name);
    };
    const Case cases[] = {
        {"a link to another bench where its file was", asFile, [&] { relink(bench, other); }, ""},
        {"a link to a text file where its file was", asFile, [&] { relink(bench, "notes.txt"); }, ""},
        {"a file where its link was", throughLink,
         [&] {
             fs::remove(bench);
             fs::copy_file(real, bench);
         },
         real},
        {"its link made to name another bench", throughLink, [&] { relink(bench, other); }, real},
        {"the file its link named swapped for a link to another bench", throughLink,
         [&] {
             fs::rename(real, kept);
             fs::create_symlink("other.qrf", real);
         },
         kept},
        {"the file its second link named swapped for a link to another bench", throughTwoLinks,
         [&] {
             fs::rename(real, kept);
             fs::create_symlink(other, real);
         },
         kept},
        {"the link between made to name another bench", throughTwoLinks, [&] { relink(middle, "other.qrf"); },
         real},
    };
    for (const Case& c : cases) {
        for (const SaveAnswer answer : {answerNo, answerYes}) {
            SCOPED_TRACE(std::string(c.what) + ", answer " + std::to_string(answer));
            for (const std::string& name : FilesIn(m_folder / "docs"))
                fs::remove(DocPath(name));
            auto theirs = NewDocument();
            Place(*theirs, kBlock, 7);
            ASSERT_TRUE(QuorDocFile(*theirs).Save(other));
            WriteBytes(text, notes);
            auto doc = NewDocument();
            Place(*doc, kBlock, 1);
            if (c.reached == asFile) {
                ASSERT_TRUE(QuorDocFile(*doc).Save(bench));
            } else {
                ASSERT_TRUE(QuorDocFile(*doc).Save(real));
                fs::create_symlink(c.reached == throughLink ? "real.qrf" : "middle.qrf", bench);
                if (c.reached == throughTwoLinks) fs::create_symlink(real, middle);
            }
            ASSERT_TRUE(QuorDocFile(*doc).Open(bench));
            Place(*doc, kBlock, 2);
            m_replaceQuestions.clear();
            ASSERT_TRUE(QuorDocFile(*doc).Save(bench)) << "through the name as the bench knows it";
            EXPECT_THAT(m_replaceQuestions, IsEmpty());
            if (c.reached != asFile) {
                EXPECT_TRUE(fs::is_symlink(bench));
            }
            const Bytes otherBefore = ReadBytes(other);
            const Bytes benchBefore = c.left.empty() ? Bytes() : ReadBytes(real);
            c.change();
            const bool wasLink = fs::is_symlink(bench);
            const Bytes atName = ReadBytes(bench);
            const auto nothingElseWritten = [&] {
                EXPECT_EQ(ReadBytes(other), otherBefore) << "a link was saved through";
                EXPECT_EQ(ReadBytes(text), notes) << "a link was saved through";
                if (!c.left.empty()) {
                    EXPECT_EQ(ReadBytes(c.left), benchBefore) << "the file the links named before was written";
                }
            };

            m_replaceAnswer = answer;
            m_messages.clear();
            EXPECT_EQ(QuorDocFile(*doc).Save(bench), answer == answerYes);
            EXPECT_THAT(m_replaceQuestions, ElementsAre(bench));
            EXPECT_THAT(m_messages, IsEmpty());
            nothingElseWritten();
            if (answer == answerYes) {
                EXPECT_FALSE(fs::is_symlink(bench));
                auto loaded = NewDocument();
                ASSERT_TRUE(QuorDocFile(*loaded).Open(bench));
                EXPECT_EQ(loaded->GetComponents().size(), 2u);
                // Its own file from now on: saved again without a question, into that file only.
                m_replaceQuestions.clear();
                Place(*doc, kBlock, 3);
                EXPECT_TRUE(QuorDocFile(*doc).Save(bench));
                EXPECT_THAT(m_replaceQuestions, IsEmpty());
                EXPECT_FALSE(fs::is_symlink(bench));
                ASSERT_TRUE(QuorDocFile(*loaded).Open(bench));
                EXPECT_EQ(loaded->GetComponents().size(), 3u);
                nothingElseWritten();
            } else {
                EXPECT_EQ(fs::is_symlink(bench), wasLink);
                EXPECT_EQ(ReadBytes(bench), atName);
            }
            m_replaceQuestions.clear();
        }
    }
}

// A bench read from the file held for its name (a help page's example, held from its check) is that
// file, whatever the name holds by then; a link to another bench swapped in at the name meanwhile is
// asked about at the save, and Yes puts the bench's file in the link's place, the other bench as it was.
// Nothing held reads nothing.
TEST_F(QuorDocFileTest, ABenchReadFromItsHeldFileIsThatFileAndNeverSavedThroughALinkSwappedIn) {
    const std::string example = DocPath("demo.qrf");
    const std::string other = DocPath("other.qrf");
    auto theirs = NewDocument();
    Place(*theirs, kBlock, 7);
    ASSERT_TRUE(QuorDocFile(*theirs).Save(other));
    auto shipped = NewDocument();
    Place(*shipped, kBlock, 1);
    Place(*shipped, kBlock, 2);
    ASSERT_TRUE(QuorDocFile(*shipped).Save(example));
    const int held = ::open(example.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    fs::rename(example, DocPath("demo.bak"));
    fs::create_symlink("other.qrf", example);
    const Bytes otherBefore = ReadBytes(other);

    auto doc = NewDocument();
    {
        const QuorDocFile::HeldRead read(example, held);
        EXPECT_TRUE(QuorDocFile::CheckFile(*this, example));
        ASSERT_TRUE(QuorDocFile(*doc).Open(example));
    }
    ::close(held);
    EXPECT_EQ(doc->GetComponents().size(), 2u);
    Place(*doc, kBlock, 3);
    m_replaceAnswer = answerYes;
    m_replaceQuestions.clear();
    EXPECT_TRUE(QuorDocFile(*doc).Save(example));
    EXPECT_THAT(m_replaceQuestions, ElementsAre(example));
    EXPECT_EQ(ReadBytes(other), otherBefore);
    EXPECT_FALSE(fs::is_symlink(example));

    m_messages.clear();
    {
        const QuorDocFile::HeldRead nothing(example, -1);
        EXPECT_FALSE(QuorDocFile(*doc).Open(example));
    }
    EXPECT_THAT(m_messages, ElementsAre(example + ": " + std::strerror(ENOENT)));
}

// Save As onto a link that names no file yet makes that file; a link into a folder that is not there
// fails with the system's words, naming the file.
TEST_F(QuorDocFileTest, SavingOntoADanglingLinkMakesTheFileItNames) {
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    const std::string link = DocPath("link.qrf");
    fs::create_symlink("real.qrf", link);
    ASSERT_TRUE(QuorDocFile(*doc).Save(link)) << ::testing::PrintToString(m_messages);
    EXPECT_TRUE(fs::is_symlink(link));
    auto loaded = NewDocument();
    ASSERT_TRUE(QuorDocFile(*loaded).Open(DocPath("real.qrf")));
    EXPECT_EQ(loaded->GetComponents().size(), 1u);

    const std::string lost = DocPath("lost.qrf");
    const std::string missing = (m_folder / "gone" / "real.qrf").string();
    fs::create_symlink(missing, lost);
    m_messages.clear();
    EXPECT_FALSE(QuorDocFile(*doc).Save(lost));
    EXPECT_THAT(m_messages, ElementsAre(missing + ": " + std::strerror(ENOENT)));
    EXPECT_THAT(FilesIn(m_folder / "docs"), ElementsAre("link.qrf", "lost.qrf", "real.qrf"));
}

TEST_F(QuorDocFileTest, SavingOverAFileKeepsItsPermissionsAndFollowsALink) {
    auto doc = NewDocument();
    Place(*doc, kBlock, 1);
    const std::string real = DocPath("real.qrf");
    const std::string link = DocPath("link.qrf");
    ASSERT_TRUE(QuorDocFile(*doc).Save(real));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink(real, link);

    Place(*doc, kBlock, 2);
    ASSERT_TRUE(QuorDocFile(*doc).Save(link));
    EXPECT_TRUE(fs::is_symlink(link));
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    auto loaded = NewDocument();
    ASSERT_TRUE(QuorDocFile(*loaded).Open(real));
    EXPECT_EQ(loaded->GetComponents().size(), 2u);
}

TEST_F(QuorDocFileTest, TheUserConfigurationIsTheMarkAndTheAcquisitionState) {
    const fs::path config = m_folder / "data/Quandrel/Quor/usercnf.dat";
    EXPECT_EQ(QuorDocFile::UserConfigPath(), config.string());
    ASSERT_FALSE(fs::exists(config.parent_path()));
    QuorDocFile::SaveUserConfig(*this);
    const Bytes sections = EmptyToolSections();
    Bytes expected = Ints({1});
    Append(expected, Bytes(sections.end() - 32, sections.end()));
    EXPECT_EQ(ReadBytes(config.string()), expected);
    EXPECT_THAT(FilesIn(config.parent_path()), ElementsAre("usercnf.dat"));

    std::vector<std::string> calls;
    m_sectionHandler = [&](FileSection section, pf::File& file, int loading, const std::string& folder) {
        EXPECT_EQ(section, acquisitionState);
        calls.push_back(std::to_string(loading) + " at " + std::to_string(file.GetPosition()) + " " + folder);
        // A section of version 2 and nothing more.
        if (!loading)
            WriteInt32(file, 2);
        else
            ReadInt32(file);
        return TRUE;
    };
    QuorDocFile::SaveUserConfig(*this);
    EXPECT_EQ(ReadBytes(config.string()), Ints({1, 2}));
    const std::string temp = m_folder.string() + "/temp/";
    struct LoadCase {
        const char* name;
        std::optional<Bytes> bytes;
        bool read;
    };
    const LoadCase cases[] = {
        {"mark 1", Ints({1, 2}), true},
        {"mark 0", Ints({0, 2}), false},
        {"too short for the mark", Bytes{'\1'}, false},
        {"missing", std::nullopt, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        fs::remove(config);
        if (c.bytes) WriteBytes(config.string(), *c.bytes);
        QuorDocFile::LoadUserConfig(*this);
        if (c.read)
            EXPECT_THAT(calls, ElementsAre("1 at 4 " + temp));
        else
            EXPECT_THAT(calls, IsEmpty());
    }
}

// A configuration that does not read whole is said once, naming it, and kept beside under a name of
// its own; the next save writes a fresh one and leaves the kept one alone. The default site reads
// the section, so every length is checked as the program's would.
TEST_F(QuorDocFileTest, ADamagedUserConfigurationIsSaidAndKeptAside) {
    const fs::path config = m_folder / "data/Quandrel/Quor/usercnf.dat";
    QuorDocFile::SaveUserConfig(*this);
    const Bytes good = ReadBytes(config.string());
    ASSERT_EQ(good.size(), 36u);
    const auto with = [&good](size_t at, const Bytes& part) {
        Bytes bytes = good;
        std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    Bytes junk(100 * 1024);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>(i * 7 + 3);
    Bytes followed = good;
    Append(followed, Bytes(4, 'x'));
    const std::string path = config.string();
    const struct {
        const char* name;
        Bytes bytes;
        const char* said;
    } cases[] = {
        {"section version 3", with(4, Ints({3})), "Invalid file version"},
        {"section version -1", with(4, Ints({-1})), "Invalid file version"},
        {"a version alone", Ints({1, 3}), "Invalid file version"},
        {"a name without its terminator", with(12, Bytes(20, 'K')), "Invalid File Format"},
        {"a length beyond the file", with(32, Ints({0x7FFFFFFF})), "Invalid File Format"},
        {"cut short", Bytes(good.begin(), good.end() - 2), "Invalid File Format"},
        {"bytes after the section", followed, "Invalid File Format"},
        {"100 KB of junk", junk, "Invalid file header"},
        {"an empty file", Bytes{}, "Invalid File Format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config.parent_path());
        fs::create_directories(config.parent_path());
        WriteBytes(path, c.bytes);
        m_messages.clear();
        QuorDocFile::LoadUserConfig(*this);
        EXPECT_THAT(m_messages, ElementsAre(path + ": " + c.said + "\nIt is kept as " + path +
                                            ".damaged; a new one is written when the program closes."));
        EXPECT_THAT(FilesIn(config.parent_path()), ElementsAre("usercnf.dat.damaged"));
        EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes);
        QuorDocFile::SaveUserConfig(*this);
        EXPECT_EQ(ReadBytes(path), good);
        EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes) << "the kept one is not written over";
    }

    // The good file reads without a word; a second damaged one is numbered beside the first.
    m_messages.clear();
    QuorDocFile::LoadUserConfig(*this);
    EXPECT_THAT(m_messages, IsEmpty());
    WriteBytes(path, junk);
    QuorDocFile::LoadUserConfig(*this);
    EXPECT_THAT(FilesIn(config.parent_path()), ElementsAre("usercnf.dat.damaged", "usercnf.dat.damaged-2"));
    EXPECT_EQ(m_messages.size(), 1u);
}

// With every name for a damaged copy taken, the damaged configuration stays where it is and is said
// not to be written over; the save when the program closes leaves it and the kept copies as they
// were. Once the user has taken it away, that save writes a new one.
TEST_F(QuorDocFileTest, ADamagedUserConfigurationThatCannotBeKeptAsideIsNotWrittenOver) {
    const fs::path config = m_folder / "data/Quandrel/Quor/usercnf.dat";
    const std::string path = config.string();
    QuorDocFile::SaveUserConfig(*this);
    const Bytes good = ReadBytes(path);
    const Bytes damaged = Ints({1, 3});
    WriteBytes(path, damaged);
    const auto copy = [&path](int n) { return path + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n)); };
    for (int n = 1; n <= 100; ++n)
        WriteBytes(copy(n), Ints({n}));

    QuorDocFile::LoadUserConfig(*this);
    EXPECT_THAT(m_messages, ElementsAre(path + ": Invalid file version\nIt could not be kept aside: too many "
                                               "damaged copies are kept beside it. It is not written over "
                                               "when the program closes."));
    QuorDocFile::SaveUserConfig(*this);
    EXPECT_EQ(ReadBytes(path), damaged);
    for (int n = 1; n <= 100; ++n)
        ASSERT_EQ(ReadBytes(copy(n)), Ints({n})) << copy(n);
    EXPECT_EQ(FilesIn(config.parent_path()).size(), 101u);

    fs::rename(config, m_folder / "taken away");
    QuorDocFile::SaveUserConfig(*this);
    EXPECT_EQ(ReadBytes(path), good);
    EXPECT_EQ(ReadBytes((m_folder / "taken away").string()), damaged);
}

// A file that takes the name ".damaged" after that name was found free, just before the damaged
// configuration moves there, keeps it, byte for byte: the damaged configuration goes to the next free
// name.
TEST_F(QuorDocFileTest, AFileThatTakesTheDamagedNameMeanwhileKeepsIt) {
    const std::string path = (m_folder / "data/Quandrel/Quor/usercnf.dat").string();
    QuorDocFile::SaveUserConfig(*this);
    const Bytes config = ReadBytes(path);
    const Bytes newcomer = {'n', 'e', 'w', '\0', '\n'};
    m_sectionHandler = [](FileSection, pf::File&, int loading, const std::string&) {
        return loading ? FALSE : TRUE;
    };
    QuorDocFile::SetBeforeMoveAside([&](const std::string& aside) {
        if (aside == path + ".damaged") WriteBytes(aside, newcomer);
    });
    QuorDocFile::LoadUserConfig(*this);
    QuorDocFile::SetBeforeMoveAside({});
    EXPECT_THAT(m_messages, ElementsAre(path + ": Invalid File Format\nIt is kept as " + path +
                                        ".damaged-2; a new one is written when the program closes."));
    EXPECT_EQ(ReadBytes(path + ".damaged"), newcomer);
    EXPECT_EQ(ReadBytes(path + ".damaged-2"), config);
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
