// The data-acquisition files of the Import command, without a window: the binary ".vii" and ".dai"
// files written here restore their state files, their settings-file form is recognised by its tag,
// and files that are cut short, claim more than they hold or are damaged at random are refused with
// one message that names the file and write nothing. What cannot be kept (an instrument this
// installation lacks, a state file that is no plain file of the user's) is said, never dropped in
// silence. A private registry and working folder per test.
#include "framework/core/KxException.h"
#include "testsupport/AppTestSupport.h"
#include "workbench/tools/KxToolsMgrCom.h"
#include "workbench/tools/KxToolsMgrEms.h"
#include "workbench/tools/tests/SectionBytes.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kInvalidHeader[] = "Invalid file header";
constexpr char kInvalidVersion[] = "Invalid file version";
constexpr char kInvalidFormat[] = "Invalid File Format";

// The 84-byte header: the text, its terminator (or the byte given), the version at offset 40.
SectionBytes Header(const std::string& text, float version, char terminator = '\0') {
    std::string header(84, '\0');
    header.replace(0, text.size(), text);
    header[text.size()] = terminator;
    std::memcpy(header.data() + 40, &version, sizeof version);
    return SectionBytes().Raw(header);
}

// A communications file: a skipped block, then a tool section with the counter's state.
SectionBytes ComFile(float version = 1.0f) {
    return Header("Quandrel KxDamCom ", version)
        .Int(3)
        .Raw("xyz")
        .Int(2)
        .Int(1)
        .Int(2)
        .Name("KxD733AcqSim")
        .Name("KxCounterComSim.1")
        .Int(0)
        .Int(5)
        .Raw("count");
}

// An electromechanical file: the acquisition program's block, an empty acquisition state, then a
// tool section in the older layout with the oscilloscope's state.
SectionBytes EmsFile(float version = 1.5f) {
    return Header("Quandrel KxDamEms ", version)
        .Int(6)
        .Raw(std::string("\x07\0\0\0ab", 6))
        .Int(2)
        .Int(1)
        .Name("KxD723AcqDam")
        .Int(0)
        .Int(1)
        .Int(1)
        .Name("KxD723")
        .Name("KxScopeEms")
        .Int(0)
        .Int(5)
        .Raw("scope");
}

class KxToolsMgrImportTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        m_work = m_folder / "work";
        std::filesystem::create_directories(m_work);
    }
    // The managers are made once the test has registered what it needs.
    void MakeManagers() {
        m_com = std::make_unique<KxToolsMgrCom>(kComIds);
        m_ems = std::make_unique<KxToolsMgrEms>(kEmsIds);
        for (KxToolsMgr* tools :
             {static_cast<KxToolsMgr*>(m_com.get()), static_cast<KxToolsMgr*>(m_ems.get())}) {
            tools->SetTempFileExtension(".vtp");
            tools->BuildToolList();
        }
    }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }
    // A message about the imported file of that name.
    std::string Said(const std::string& text, const std::string& name = "data.bin") const {
        return (m_folder / name).string() + ": " + text;
    }
    // The import of the bytes by the manager; the messages it showed are kept.
    bool Import(KxToolsMgr& tools, const std::string& bytes, const std::string& name = "data.bin") {
        m_messages.clear();
        return tools.ImportDataFile(Write(name, bytes), m_work.string(),
                                    [this](const std::string& text) { m_messages.push_back(text); });
    }
    std::set<std::string> FilesBelow() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_work))
            if (!entry.is_directory()) files.insert(std::filesystem::relative(entry.path(), m_work).string());
        return files;
    }
    std::string State(const std::string& name) const {
        std::ifstream file(m_work / StateFolder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    static std::string StateFolder() { return "QuorTools-" + std::to_string(getuid()); }

    std::filesystem::path m_work;
    std::unique_ptr<KxToolsMgrCom> m_com;
    std::unique_ptr<KxToolsMgrEms> m_ems;
    std::vector<std::string> m_messages;
};

// The instruments are the registered stand-in's; none is running, and none is started, since the
// files list them as not running.
TEST_F(KxToolsMgrImportTest, BinaryFilesLeaveTheirInstrumentsStateFiles) {
    ASSERT_TRUE(RegisterModule("KxInstrumentSim"));
    MakeManagers();
    EXPECT_TRUE(Import(*m_com, ComFile().data));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(State("KxCounterComSim.1.vtp"), "count");

    EXPECT_TRUE(Import(*m_ems, EmsFile().data));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(State("KxScopeEmsSim.1.vtp"), "scope") << "the older layout's name, in the manager's mode";
    EXPECT_EQ(State("Quor.vtp"), std::string("\x07\0\0\0ab", 6)) << "the block stays beside the states";
    EXPECT_EQ(FilesBelow(),
              (std::set<std::string>{StateFolder() + "/KxCounterComSim.1.vtp",
                                     StateFolder() + "/KxScopeEmsSim.1.vtp", StateFolder() + "/Quor.vtp"}))
        << "the acquisition server's state goes once handed over";

    // Version 1.0 exactly is the first one read; below it, or no number, nothing is loaded.
    std::filesystem::remove_all(m_work / StateFolder());
    for (const float version : {0.9999f, 0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(version);
        EXPECT_FALSE(Import(*m_com, ComFile(version).data));
        EXPECT_EQ(m_messages, std::vector<std::string>{Said(kInvalidVersion)});
        EXPECT_FALSE(Import(*m_ems, EmsFile(version).data));
        EXPECT_EQ(m_messages, std::vector<std::string>{Said(kInvalidVersion)});
    }
    EXPECT_TRUE(FilesBelow().empty());
}

// A file that is not the manager's binary form is read as a settings file, known by its tag.
TEST_F(KxToolsMgrImportTest, AFileOfNoBinaryFormIsASettingsFileKnownByItsTag) {
    MakeManagers();
    const struct {
        const char* name;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"the tag", "[FILES]\nTag=KxDAM-COM\n", true},
        {"the tag followed by more, quoted, with blanks and other cases",
         "; recorded\r\n[ files ]\r\n  TAG = \"KxDAM-COM 2.0\"  \r\n", true},
        {"another tag", "[FILES]\nTag=KxDAM-EMS\n", false},
        {"the tag cut short", "[FILES]\nTag=KxDAM-CO\n", false},
        {"the tag in another section", "[OTHER]\nTag=KxDAM-COM\n[FILES]\n", false},
        {"an empty file", "", false},
        {"the header's text followed by another byte",
         Header("Quandrel KxDamEms ", 1.0f, ' ').data + EmsFile().data.substr(84), false},
        {"the other kind's binary form", ComFile().data, false},
        {"a header cut short", EmsFile().data.substr(0, 60), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(*m_ems, c.bytes, "data.dai"), c.accepted);
        EXPECT_EQ(m_messages, c.accepted ? std::vector<std::string>{}
                                         : std::vector<std::string>{Said(kInvalidHeader, "data.dai")});
    }
    EXPECT_TRUE(FilesBelow().empty()) << "an electromechanical settings file loads nothing";

    m_messages.clear();
    EXPECT_FALSE(m_ems->ImportDataFile((m_folder / "missing.dai").string(), m_work.string(),
                                       [this](const std::string& text) { m_messages.push_back(text); }));
    EXPECT_EQ(m_messages.size(), 1u) << "a file that cannot be opened says so once";

    // Something that is no file is refused as what it is, at once: a named pipe nobody writes to
    // would otherwise hold the import for good.
    const std::filesystem::path pipe = m_folder / "pipe.dai";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {pipe, m_work}) {
        m_messages.clear();
        EXPECT_FALSE(m_ems->ImportDataFile(path.string(), m_work.string(),
                                           [this](const std::string& text) { m_messages.push_back(text); }));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages.front(),
                  path.string() + ": " +
                      (path == pipe ? "it is a named pipe, not a file" : "it is a folder, not a file"));
    }
}

// Only "True" and "-1" ask for an instrument. None of the settings-file instruments is registered
// here, so the first one asked for stops the import at it (the tool lacks its interfaces), said once
// with the file and the instrument.
TEST_F(KxToolsMgrImportTest, OnlyTrueOrMinusOneOpensASettingsFilesInstrument) {
    MakeManagers();
    const std::string ignored =
        "[FILES]\nTag=KxDAM-COM\n[SCOPE]\nOpen=TRUE\n[SPECTRUM]\nOpen=1\n[FCOUNTER]\nOpen=False\n[TRMS]\n"
        "Opened=True\n[TABLE]\nOpen=yes\n";
    EXPECT_TRUE(Import(*m_com, ignored, "data.vii"));
    EXPECT_TRUE(m_messages.empty());
    const struct {
        const char* asked;
        const char* progId;
    } cases[] = {{"[TRMS]\nOpen=True\n", "KxTRMS"}, {"[TABLE]\nOpen = -1\n", "KxDataTable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_FALSE(Import(*m_com, std::string("[FILES]\nTag=KxDAM-COM\n") + c.asked, "data.vii"));
        EXPECT_EQ(m_messages, std::vector<std::string>{
                                  Said(std::string("the instrument \"") + c.progId +
                                           "\" it asks for cannot be opened as an instrument program",
                                       "data.vii")});
    }
}

// Every file cut short, and every count or length made larger than the file, is refused with one
// message before anything is written.
TEST_F(KxToolsMgrImportTest, FilesCutShortOrClaimingMoreThanTheyHoldAreRefused) {
    ASSERT_TRUE(RegisterModule("KxInstrumentSim"));
    MakeManagers();
    const struct {
        KxToolsMgr& tools;
        std::string bytes;
    } files[] = {{*m_com, ComFile().data}, {*m_ems, EmsFile().data}};
    for (const auto& file : files) {
        for (size_t length = 0; length < file.bytes.size(); ++length) {
            SCOPED_TRACE(length);
            EXPECT_FALSE(Import(file.tools, file.bytes.substr(0, length)));
            EXPECT_EQ(m_messages,
                      std::vector<std::string>{Said(length < 84 ? kInvalidHeader : kInvalidFormat)});
        }
    }
    const auto setInt = [](std::string bytes, size_t at, int32_t value) {
        SectionBytes number;
        bytes.replace(at, 4, number.Int(value).data);
        return bytes;
    };
    const struct {
        const char* name;
        KxToolsMgr& tools;
        std::string bytes;
    } claims[] = {
        {"a block beyond the file", *m_com, setInt(ComFile().data, 84, 0x7FFFFFFF)},
        {"a negative block", *m_com, setInt(ComFile().data, 84, -1)},
        {"a tool count beyond the file", *m_com, setInt(ComFile().data, 95, 1000)},
        {"a state beyond the file", *m_com, setInt(ComFile().data, 147, 6)},
        {"an acquisition program's block without its value", *m_ems,
         Header("Quandrel KxDamEms ", 1.0f)
             .Int(3)
             .Raw("abc")
             .Int(2)
             .Int(1)
             .Name("")
             .Int(0)
             .Int(2)
             .Int(0)
             .data},
        {"an acquisition state beyond the file", *m_ems, setInt(EmsFile().data, 122, 0x40000000)},
        {"an older-layout count beyond the file", *m_ems, setInt(EmsFile().data, 130, 2)},
        {"a tool section of version 3", *m_com, setInt(ComFile().data, 91, 3)},
        {"a tool section of version -1", *m_com, setInt(ComFile().data, 91, -1)},
        {"an older-layout section of version 3", *m_ems, setInt(EmsFile().data, 126, 3)},
        {"a tool entry of version 3", *m_com, setInt(ComFile().data, 99, 3)},
        {"a source without its terminator", *m_com, ComFile().data.replace(103, 20, std::string(20, 'S'))},
        {"a ProgID without its terminator", *m_com, ComFile().data.replace(123, 20, "KxCounterComSim.1xyz")},
        {"an acquisition server's name without its terminator", *m_ems,
         EmsFile().data.replace(102, 20, std::string(20, 'K'))},
        {"bytes after the last section", *m_com, ComFile().data + "junk"},
        {"bytes after the last section", *m_ems, EmsFile().data + std::string(4, '\0')},
    };
    for (const auto& c : claims) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Import(c.tools, c.bytes));
        EXPECT_EQ(m_messages, std::vector<std::string>{Said(kInvalidFormat)});
    }
    EXPECT_TRUE(FilesBelow().empty());
}

// Damaged at random, a file is either read or refused with one message, and whatever it leaves lies
// in the user's private folder. A file read without a word did what it says: it left the state
// files it holds, each with bytes of the file. The running flags are kept as written, so that no
// round starts an instrument program.
TEST_F(KxToolsMgrImportTest, FilesDamagedAtRandomAreReadOrRefusedWithOneMessage) {
    ASSERT_TRUE(RegisterModule("KxInstrumentSim"));
    MakeManagers();
    std::mt19937 random(20261214);
    int accepted = 0;
    for (KxToolsMgr* tools : {static_cast<KxToolsMgr*>(m_com.get()), static_cast<KxToolsMgr*>(m_ems.get())}) {
        const bool com = tools == m_com.get();
        const std::string good = com ? ComFile().data : EmsFile().data;
        const size_t running = com ? 143 : 174;
        for (int round = 0; round < 1500; ++round) {
            SCOPED_TRACE(round);
            std::filesystem::remove_all(m_work / StateFolder());
            std::string mutated = good;
            std::uniform_int_distribution<size_t> place(0, mutated.size() - 1);
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                mutated[place(random)] = static_cast<char>(random());
            mutated.replace(running, 4, good, running, 4);
            if (round % 3 == 0) mutated.resize(place(random));
            const bool read = Import(*tools, mutated);
            EXPECT_EQ(m_messages.size(), read ? 0u : 1u);
            if (!read) continue;
            ++accepted;
            const std::set<std::string> files = FilesBelow();
            if (!files.count(StateFolder() + (com ? "/KxCounterComSim.1.vtp" : "/KxScopeEmsSim.1.vtp"))) {
                EXPECT_EQ(mutated.size(), com ? 99u : 134u) << "only a file that lists no tool restores none";
            }
            for (const std::string& file : files) {
                std::ifstream in(m_work / file, std::ios::binary);
                const std::string bytes{std::istreambuf_iterator<char>(in), {}};
                EXPECT_NE(mutated.find(bytes), std::string::npos) << file << " holds bytes of the file";
            }
        }
    }
    EXPECT_GT(accepted, 0) << "some damage leaves a file that still reads";
    for (const std::string& file : FilesBelow())
        EXPECT_EQ(file.rfind(StateFolder() + "/", 0), 0u) << file;
}

// An instrument this installation lacks keeps no state: the import says so, naming the file and the
// instrument, and the instruments it has get theirs.
TEST_F(KxToolsMgrImportTest, AnInstrumentThatIsNotInstalledIsNamed) {
    ASSERT_TRUE(RegisterModule("KxInstrumentSim"));
    MakeManagers();
    const std::string bytes = Header("Quandrel KxDamCom ", 1.0f)
                                  .Int(0)
                                  .Int(2)
                                  .Int(2)
                                  .Int(2)
                                  .Name("KxD733AcqSim")
                                  .Name("KxNotInstalled.1")
                                  .Int(0)
                                  .Int(4)
                                  .Raw("lost")
                                  .Int(2)
                                  .Name("KxD733AcqSim")
                                  .Name("KxCounterComSim.1")
                                  .Int(0)
                                  .Int(4)
                                  .Raw("kept")
                                  .data;
    EXPECT_FALSE(Import(*m_com, bytes));
    EXPECT_EQ(m_messages,
              std::vector<std::string>{Said(
                  "no instrument of this installation is \"KxNotInstalled.1\": its state was not kept")});
    EXPECT_EQ(FilesBelow(), std::set<std::string>{StateFolder() + "/KxCounterComSim.1.vtp"});
    EXPECT_EQ(State("KxCounterComSim.1.vtp"), "kept");
}

// A name from a damaged file is shown with its control characters escaped: raw, they would break
// the message's lines or hide what follows them.
TEST_F(KxToolsMgrImportTest, AnUnknownInstrumentsControlCharactersAreEscaped) {
    MakeManagers();
    const std::string bytes = Header("Quandrel KxDamCom ", 1.0f)
                                  .Int(0)
                                  .Int(2)
                                  .Int(1)
                                  .Int(2)
                                  .Name("KxD733AcqSim")
                                  .Name(std::string("Kx\nFake\x1b[2J\x7f\t.1"))
                                  .Int(0)
                                  .Int(0)
                                  .data;
    EXPECT_FALSE(Import(*m_com, bytes));
    EXPECT_EQ(m_messages, std::vector<std::string>{Said("no instrument of this installation is "
                                                        "\"Kx\\x0AFake\\x1B[2J\\x7F\\x09.1\": its state was "
                                                        "not kept")});
}

// A settings file with the right tag is read whole before an instrument is given it: a file damaged
// after its tag is refused with one message naming the file and the line, and opens nothing.
TEST_F(KxToolsMgrImportTest, ASettingsFileDamagedAfterItsTagIsRefused) {
    MakeManagers();
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37 + 11);
    const std::string tagged = "[FILES]\nTag=KxDAM-COM\n";
    const struct {
        const char* name;
        std::string bytes;
        const char* damage; // null: accepted
    } cases[] = {
        {"a section line missing its ']', then junk", tagged + "[SCOPE\nOpen=True\n\x01\x02junk",
         "line 3: a section name without its closing ']'"},
        {"the tag, then 4 KB of binary", tagged + binary,
         "line 3: a control character, as no settings file holds"},
        {"a NUL inside a value", tagged + "[TRMS]\nOpen=Fal" + std::string(1, '\0') + "se\n",
         "line 4: a control character, as no settings file holds"},
        {"a line that is neither section nor key", tagged + "[SCOPE]\nOpen False\n",
         "line 4: a line that is neither a section nor a key with its value"},
        {"blanks, tabs, comments and other letters",
         "\r\n; saved\r\n[FILES]\r\n\tTag = KxDAM-COM\r\n\r\n"
         "[SCOPE]\r\nOpen=False\r\nTitre=Temp\xc3\xa9rature\r\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(*m_com, c.bytes, "data.vii"), c.damage == nullptr);
        EXPECT_EQ(m_messages, c.damage ? std::vector<std::string>{Said(
                                             std::string(kInvalidFormat) + " (" + c.damage + ")", "data.vii")}
                                       : std::vector<std::string>{});
    }
}

// A state folder or state file planted by someone else is never written through, and the user is
// told which and why instead of losing the state without a word. A named pipe where a state file
// goes is refused at once rather than waited on.
TEST_F(KxToolsMgrImportTest, PlantedStateFoldersAndFilesAreRefusedAndNamed) {
    ASSERT_TRUE(RegisterModule("KxInstrumentSim"));
    MakeManagers();
    const std::filesystem::path folder = m_work / StateFolder();
    const std::filesystem::path state = folder / "KxCounterComSim.1.vtp";
    const std::filesystem::path elsewhere = m_folder / "elsewhere";
    const struct {
        const char* name;
        std::function<void()> plant;
        std::string problem;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0); },
         "the state file " + state.string() + " is not a regular file"},
        {"a folder", [&] { std::filesystem::create_directories(state); },
         "the state file " + state.string() + " is not a regular file"},
        {"a link to another file",
         [&] {
             std::ofstream(elsewhere) << "theirs";
             std::filesystem::create_symlink(elsewhere, state);
         },
         "the state file " + state.string() + " is a link"},
        {"a hard link to another file",
         [&] {
             std::ofstream(elsewhere) << "theirs";
             std::filesystem::create_hard_link(elsewhere, state);
         },
         "the state file " + state.string() + " is another user's or linked elsewhere"},
        {"a folder open to all", [&] { std::filesystem::permissions(folder, std::filesystem::perms::all); },
         "the folder " + folder.string() + " is open to other users"},
        {"a folder that is a link",
         [&] {
             std::filesystem::remove(folder);
             std::filesystem::create_directory(elsewhere);
             std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
             std::filesystem::create_directory_symlink(elsewhere, folder);
         },
         "the folder " + folder.string() + " is a link or no folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        c.plant();
        EXPECT_FALSE(Import(*m_com, ComFile().data));
        EXPECT_EQ(m_messages,
                  std::vector<std::string>{Said("an instrument's state was not kept: " + c.problem)});
        if (std::filesystem::is_regular_file(elsewhere)) {
            std::ifstream in(elsewhere);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
        }
    }
    std::filesystem::remove_all(folder);
}

// A section may list one instrument many times; its state file is written once, with the last state
// listed, as writing each in turn would leave it. 200,000 entries (a 10 MB file) took half a minute
// when every entry was looked up and written.
TEST_F(KxToolsMgrImportTest, ManyEntriesOfOneInstrumentWriteItsStateOnce) {
    ASSERT_TRUE(RegisterModule("KxInstrumentSim"));
    MakeManagers();
    constexpr int kEntries = 200000;
    SectionBytes file = Header("Quandrel KxDamCom ", 1.0f).Int(0).Int(2).Int(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const std::string state = std::to_string(i);
        file.Int(2)
            .Name("KxD733AcqSim")
            .Name("KxCounterComSim.1")
            .Int(0)
            .Int(static_cast<int32_t>(state.size()));
        file.Raw(state);
    }
    EXPECT_TRUE(Import(*m_com, file.data));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(State("KxCounterComSim.1.vtp"), std::to_string(kEntries - 1));
}

} // namespace
