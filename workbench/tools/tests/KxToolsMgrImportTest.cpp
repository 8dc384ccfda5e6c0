// The data-acquisition files of the Import command, without a window: the binary ".vii" and ".dai"
// files written here restore their state files, their settings-file form is recognised by its tag,
// and files that are cut short, claim more than they hold or are damaged at random are refused with
// one message and write nothing. A private registry and working folder per test.
#include "framework/core/KxException.h"
#include "workbench/app/tests/AppTestSupport.h"
#include "workbench/tools/KxToolsMgrCom.h"
#include "workbench/tools/KxToolsMgrEms.h"
#include "workbench/tools/tests/SectionBytes.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <unistd.h>

namespace {

const std::vector<UINT> kEmsIds = {5, 42712, 42718, 42719, 42720, 42710};
const std::vector<UINT> kComIds = {8, 42709, 42711};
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
        EXPECT_EQ(m_messages, std::vector<std::string>{kInvalidVersion});
        EXPECT_FALSE(Import(*m_ems, EmsFile(version).data));
        EXPECT_EQ(m_messages, std::vector<std::string>{kInvalidVersion});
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
        EXPECT_EQ(m_messages,
                  c.accepted ? std::vector<std::string>{} : std::vector<std::string>{kInvalidHeader});
    }
    EXPECT_TRUE(FilesBelow().empty()) << "an electromechanical settings file loads nothing";

    m_messages.clear();
    EXPECT_FALSE(m_ems->ImportDataFile((m_folder / "missing.dai").string(), m_work.string(),
                                       [this](const std::string& text) { m_messages.push_back(text); }));
    EXPECT_EQ(m_messages.size(), 1u) << "a file that cannot be opened says so once";
}

// Only "True" and "-1" ask for an instrument. None of the settings-file instruments is registered
// here, so the first one asked for stops the import at it (the tool lacks its interfaces).
TEST_F(KxToolsMgrImportTest, OnlyTrueOrMinusOneOpensASettingsFilesInstrument) {
    MakeManagers();
    const std::string ignored =
        "[FILES]\nTag=KxDAM-COM\n[SCOPE]\nOpen=TRUE\n[SPECTRUM]\nOpen=1\n[FCOUNTER]\nOpen=False\n[TRMS]\n"
        "Opened=True\n[TABLE]\nOpen=yes\n";
    EXPECT_TRUE(Import(*m_com, ignored, "data.vii"));
    EXPECT_TRUE(m_messages.empty());
    for (const char* asked : {"[TRMS]\nOpen=True\n", "[TABLE]\nOpen = -1\n"}) {
        SCOPED_TRACE(asked);
        try {
            Import(*m_com, std::string("[FILES]\nTag=KxDAM-COM\n") + asked, "data.vii");
            ADD_FAILURE() << "the instrument was not asked for";
        } catch (KxException* failure) {
            EXPECT_EQ(failure->GetCode(), KxException::interfaceMissing);
            failure->Delete();
        }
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
            EXPECT_EQ(m_messages, std::vector<std::string>{length < 84 ? kInvalidHeader : kInvalidFormat});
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
    };
    for (const auto& c : claims) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Import(c.tools, c.bytes));
        EXPECT_EQ(m_messages, std::vector<std::string>{kInvalidFormat});
    }
    EXPECT_TRUE(FilesBelow().empty());
}

// Damaged at random, a file is either read or refused with one message, and whatever it leaves lies
// in the user's private folder. No instrument is registered, so a flipped running flag starts none.
TEST_F(KxToolsMgrImportTest, FilesDamagedAtRandomAreReadOrRefusedWithOneMessage) {
    MakeManagers();
    std::mt19937 random(20261214);
    for (KxToolsMgr* tools : {static_cast<KxToolsMgr*>(m_com.get()), static_cast<KxToolsMgr*>(m_ems.get())}) {
        const std::string good = tools == m_com.get() ? ComFile().data : EmsFile().data;
        for (int round = 0; round < 1500; ++round) {
            SCOPED_TRACE(round);
            std::string mutated = good;
            std::uniform_int_distribution<size_t> place(0, mutated.size() - 1);
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                mutated[place(random)] = static_cast<char>(random());
            if (round % 3 == 0) mutated.resize(place(random));
            const bool read = Import(*tools, mutated);
            EXPECT_EQ(m_messages.size(), read ? 0u : 1u);
        }
    }
    for (const std::string& file : FilesBelow())
        EXPECT_EQ(file.rfind(StateFolder() + "/", 0), 0u) << file;
}

} // namespace
