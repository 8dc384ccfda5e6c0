// The tools managers without a window: the mode their system ids give, their menu positions, and
// the saved toolbar layout they drop when it names bars they will not have. A private registry per
// test; no instrument program is registered.
#include "framework/app/KxRegKey.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "testsupport/AppTestSupport.h"
#include "workbench/app/QuorApp.h"
#include "workbench/tools/KxToolsMgrCom.h"
#include "workbench/tools/KxToolsMgrEms.h"
#include "workbench/tools/KxToolsMgrMisc.h"
#include "workbench/tools/tests/SectionBytes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

// The application's system id of the third manager (SectionBytes.h has the other two).
const std::vector<UINT> kMiscIds = {42706, 2, 42707, 42708};
// The key whose QB-Bar subkeys stand for a saved layout; the tests ask whether the manager removed
// it as a whole.
constexpr char kLayout[] = "Software\\Quandrel\\Quor\\Toolbars";

// The ids 8 and 1 appear in both orders, giving 7 for {8, 1} and 6 for {1, 8}, so the position in
// the list counts and not mere presence. An empty list gives -1.
TEST(KxToolsMgrModeTest, TheFirstSystemIdAloneDecidesTheMode) {
    const struct {
        std::vector<UINT> ids;
        int mode;
    } cases[] = {{{8, 1}, 7}, {{5}, 7}, {{1, 8}, 6}, {{3}, 6}, {{42706, 2}, 2}, {{}, -1}};
    // The message prints 0 for the empty list, because front() on an empty vector is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(KxToolsMgrCom(c.ids).GetMode(), c.mode) << (c.ids.empty() ? 0 : c.ids.front());
}

TEST(KxToolsMgrModeTest, MenuPositionsOutsideTheTableAreRefused) {
    KxToolsMgrMisc tools(kMiscIds);
    EXPECT_EQ(tools.SetOption(4, 7), 4);
    EXPECT_EQ(tools.GetOption(4), 7);
    // Index 8 and index -1 are refused with an exception. The value 1 is the same in both calls,
    // so only the index differs between them.
    EXPECT_THROW(tools.SetOption(8, 1), pf::InvalidArgException);
    EXPECT_THROW(tools.SetOption(-1, 1), pf::InvalidArgException);
}

// SaveLayout writes a layout, KeepsLayoutWith runs one manager over it, and LayoutKept looks at
// what is left in the registry.
class KxToolsMgrLayoutTest : public apptest::PrivateFolders {
protected:
    // A saved layout of one bar besides the main frame's own.
    static void SaveLayout(UINT barId) {
        // QB-Bar1 carries the id under test. The subkey names are fixed, so a second call
        // overwrites the ids of the first instead of adding bars.
        for (const auto& [name, id] :
             {std::pair<const char*, int>{"QB-Bar0", 0xE81B}, {"QB-Bar1", static_cast<int>(barId)}}) {
            KxRegKey bar;
            ASSERT_TRUE(bar.Create(HKEY_CURRENT_USER, (std::string(kLayout) + "\\" + name).c_str()));
            bar.SetDWordValue(&id, "BarID");
        }
    }
    // Opening the parent key is enough: it exists once SaveLayout has created a subkey below it,
    // and it is gone only when the whole layout was dropped.
    static bool LayoutKept() {
        KxRegKey key;
        return key.Open(HKEY_CURRENT_USER, kLayout, KEY_READ);
    }
    // The layout must be in the registry before the manager looks at it, and the tool list is
    // built before the cleanup so that the cleanup runs with the available tools known.
    template <class Manager> static bool KeepsLayoutWith(const std::vector<UINT>& ids, UINT barId) {
        SaveLayout(barId);
        Manager tools(ids);
        tools.BuildToolList();
        tools.CleanToolbarRegistry();
        return LayoutKept();
    }
};

TEST_F(KxToolsMgrLayoutTest, ABarOfAnOlderVersionDropsTheWholeLayout) {
    // Both sides of each edge are tried: 45050 and 46000 stay, while 45051 and 45999 lose the
    // layout. One such bar takes the main frame's QB-Bar0 with it, since the test asks for the
    // parent key.
    const struct {
        UINT barId;
        bool kept;
    } cases[] = {{45050, true}, {45051, false}, {45999, false}, {46000, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(KeepsLayoutWith<KxToolsMgrMisc>(kMiscIds, c.barId), c.kept) << c.barId;
        // A kept layout is still in the registry here; clearing it lets the next id start from
        // nothing but its own SaveLayout.
        DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    }
}

// Without the analog-output library, the acquisition-hardware servers and any instrument, only the
// miscellaneous manager's bar (the calculator is always there) may stay in a saved layout.
TEST_F(KxToolsMgrLayoutTest, BarsOfToolsThatAreMissingDropTheLayout) {
    // Two ids belong to the electromechanical manager, 42904 and 42903, and each is tried alone so
    // that one missing tool cannot hide the other.
    EXPECT_FALSE(KeepsLayoutWith<KxToolsMgrEms>(kEmsIds, 42904)) << "no analog-output entry";
    DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    EXPECT_FALSE(KeepsLayoutWith<KxToolsMgrEms>(kEmsIds, 42903)) << "no EMS instrument, no hardware server";
    DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    EXPECT_FALSE(KeepsLayoutWith<KxToolsMgrCom>(kComIds, 42901)) << "no communications hardware server";
    DeleteRegistryTree(HKEY_CURRENT_USER, kLayout);
    EXPECT_TRUE(KeepsLayoutWith<KxToolsMgrMisc>(kMiscIds, 42902));
    // The same 42903 that made the electromechanical manager drop the layout is left alone by the
    // communications manager. The layout kept by the check before needs no clearing, as QB-Bar1 is
    // overwritten.
    EXPECT_TRUE(KeepsLayoutWith<KxToolsMgrCom>(kComIds, 42903)) << "another manager's bar is not this one's";
}

} // namespace

namespace {

using Bytes = SectionBytes;

// The electromechanical manager in simulation, its instruments the registered stand-in's; the state
// files go below the test's "work" folder.
class KxToolsMgrSectionTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        ASSERT_TRUE(RegisterModule("KxInstrumentSim"));
        m_work = m_folder / "work";
        std::filesystem::create_directories(m_work);
        m_tools = std::make_unique<KxToolsMgrEms>(kEmsIds);
        m_tools->SetTempFileExtension(".vtp");
        m_tools->BuildToolList();
    }

    // The stream is a temporary, so the file is flushed and closed before the path is returned. It
    // lies beside "work" and not in it, which keeps it out of the listings of m_work.
    std::filesystem::path Write(const Bytes& bytes) const {
        const std::filesystem::path path = m_folder / "section.bin";
        std::ofstream(path, std::ios::binary) << bytes.data;
        return path;
    }
    // Every file below the folder, links included, relative to it.
    static std::set<std::string> FilesBelow(const std::filesystem::path& folder) {
        std::set<std::string> files;
        // is_directory() follows links, so a link to a folder would be skipped without the
        // is_symlink() test. Plain folders are not listed, so an empty result does not prove that
        // no folder was made.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (!entry.is_directory() || entry.is_symlink())
                files.insert(std::filesystem::relative(entry.path(), folder).string());
        return files;
    }
    // The folder name ends in the user's id, for example QuorTools-1000 for user 1000.
    std::string StateFolder() const { return "QuorTools-" + std::to_string(getuid()); }

    std::filesystem::path m_work;
    // Held by pointer so that a test can destroy the manager midway and look at what its
    // destructor leaves on disk.
    std::unique_ptr<KxToolsMgrEms> m_tools;
};

TEST_F(KxToolsMgrSectionTest, HostileSectionsAreRefusedWithoutAFileWritten) {
    // Each section is sound up to one broken field. In "a length beyond the file" the entry
    // announces 1000 bytes of state but only the three of "abc" follow.
    const struct {
        const char* name;
        Bytes bytes;
        bool olderLayout;
    } cases[] = {
        {"a count beyond the file", Bytes().Int(2).Int(0x7FFFFFFF).Int(2), false},
        {"a negative count", Bytes().Int(2).Int(-1), false},
        {"a length beyond the file",
         Bytes().Int(2).Int(1).Int(2).Name("").Name("KxScopeEmsSim.1").Int(0).Int(1000).Raw("abc"), false},
        {"a negative length", Bytes().Int(2).Int(1).Int(2).Name("").Name("KxScopeEmsSim.1").Int(0).Int(-4),
         false},
        {"an entry cut in its name", Bytes().Int(2).Int(1).Int(2).Raw("KxD723"), false},
        {"an entry of an unknown version",
         Bytes().Int(2).Int(1).Int(9).Name("").Name("KxScopeEmsSim.1").Int(0).Int(0), false},
        {"a version-1 count beyond the file", Bytes().Int(1).Int(1000).Name("").Name("KxScopeEms"), false},
        {"an older-layout length beyond the file",
         Bytes().Int(1).Int(1).Name("KxD723").Name("KxScopeEms").Int(1).Int(0x40000000), true},
        {"no count at all", Bytes().Int(2), false},
    };
    for (const auto& c : cases) {
        pf::File file(Write(c.bytes).string(), pf::File::modeRead);
        // The second argument sets the direction, 1 to load and 0 to save. The older layout has
        // its own entry point, SerializeToolsSection.
        EXPECT_THROW(c.olderLayout ? m_tools->SerializeToolsSection(file, 1, m_work.string())
                                   : m_tools->SerializeTools(file, 1, m_work.string()),
                     pf::ArchiveException)
            << c.name;
        // A fresh reader starts at the beginning again, since the failed load has left the first
        // one somewhere inside the section. ReadTools must refuse the same bytes by itself.
        pf::File again(Write(c.bytes).string(), pf::File::modeRead);
        EXPECT_THROW(m_tools->ReadTools(again, c.olderLayout), pf::ArchiveException) << c.name;
    }
    const struct {
        const char* name;
        Bytes bytes;
    } states[] = {
        {"an unknown record version", Bytes().Int(2).Int(7).Name("KxD723AcqDam").Int(0)},
        {"a state beyond the file", Bytes().Int(2).Int(1).Name("KxD723AcqDam").Int(0x10000000)},
        {"a version-1 state cut short", Bytes().Int(1).Name("KxD723AcqDam")},
    };
    for (const auto& c : states) {
        pf::File file(Write(c.bytes).string(), pf::File::modeRead);
        EXPECT_THROW(m_tools->SerializeAcquisitionState(file, 1, m_work.string()), pf::ArchiveException)
            << c.name;
    }
    // Checked once after all cases: they share m_work, so a file left by any one of them shows up
    // here.
    EXPECT_TRUE(FilesBelow(m_work).empty());
}

TEST_F(KxToolsMgrSectionTest, AStoredNameNeverBecomesAPath) {
    // Three entries: one with climbing names, one with an absolute path as its program id, and one
    // that is in order. The stated lengths 3, 3 and 5 match the bytes, so only the names tell the
    // entries apart. The good one comes last, so it is reached only if the others are passed over
    // without ending the load.
    const Bytes section = Bytes()
                              .Int(2)
                              .Int(3)
                              .Int(2)
                              .Name("../../x")
                              .Name("../../../escaped")
                              .Int(0)
                              .Int(3)
                              .Raw("bad")
                              .Int(2)
                              .Name("KxD723AcqSim")
                              .Name("/tmp/escaped")
                              .Int(0)
                              .Int(3)
                              .Raw("bad")
                              .Int(2)
                              .Name("KxD723AcqSim")
                              .Name("KxScopeEmsSim.1")
                              .Int(0)
                              .Int(5)
                              .Raw("scope");
    pf::File file(Write(section).string(), pf::File::modeRead);
    m_tools->SerializeTools(file, 1, m_work.string());
    // The end is reached only if the state bytes of the refused entries were read past as well.
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    const std::string state = StateFolder() + "/KxScopeEmsSim.1.vtp";
    EXPECT_EQ(FilesBelow(m_work), std::set<std::string>{state}) << "only the manager's own tool gets a file";
    // Appending an absolute path to a folder with the / operator yields the absolute path alone,
    // so such a file would lie outside m_work, where FilesBelow cannot see it.
    EXPECT_FALSE(std::filesystem::exists("/tmp/escaped.vtp"));
    std::ifstream stored(m_work / state, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "scope");
    // The mask drops the set-id and sticky bits, leaving the nine access bits, which must be 0700.
    EXPECT_EQ(std::filesystem::status(m_work / StateFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // Saved again, the tool that is not running is kept for its state file, as not running.
    {
        pf::File saving((m_folder / "saved.bin").string(), pf::File::modeWriteCreate);
        m_tools->SerializeTools(saving, 0, m_work.string());
    }
    pf::File saved((m_folder / "saved.bin").string(), pf::File::modeRead);
    const std::vector<KxLoadedTool> tools = m_tools->ReadTools(saved, true);
    // The refused entries were not carried along into the saved section. The size is asserted
    // first because the lines below index the vector.
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].progId, "KxScopeEmsSim.1");
    EXPECT_EQ(tools[0].source, "KxD723AcqSim");
    EXPECT_FALSE(tools[0].running);
    EXPECT_EQ(std::string(tools[0].state.begin(), tools[0].state.end()), "scope");
}

// Saving and loading sections that keep no state leave no folder behind: the state folder is made
// only for a file to go in it.
TEST_F(KxToolsMgrSectionTest, SectionsThatKeepNoStateLeaveNoFolder) {
    const std::string saved = (m_folder / "saved.bin").string();
    {
        // Both sections go into one file and must be loaded in the same order. The inner scope
        // ends the writer before the reader opens the file.
        pf::File saving(saved, pf::File::modeWriteCreate);
        m_tools->SerializeTools(saving, 0, m_work.string());
        m_tools->SerializeAcquisitionState(saving, 0, m_work.string());
    }
    pf::File loading(saved, pf::File::modeRead);
    m_tools->SerializeTools(loading, 1, m_work.string());
    m_tools->SerializeAcquisitionState(loading, 1, m_work.string());
    EXPECT_EQ(loading.GetPosition(), loading.GetLength());
    // is_empty() also notices an empty state folder, which FilesBelow would not list.
    EXPECT_TRUE(std::filesystem::is_empty(m_work));
}

// The state files a run put in the private folder go with the manager at the program's end, and the
// folder with them; a file the run did not write there stays, and so does the folder that holds it.
TEST_F(KxToolsMgrSectionTest, TheStateFilesOfARunGoWithItsManager) {
    const Bytes section =
        Bytes().Int(2).Int(1).Int(2).Name("KxD723AcqSim").Name("KxScopeEmsSim.1").Int(0).Int(5).Raw("scope");
    for (const bool othersFile : {false, true}) {
        SCOPED_TRACE(othersFile ? "beside a file of another run" : "alone");
        const std::filesystem::path states = m_work / StateFolder();
        if (othersFile) {
            // The folder is made beforehand with the owner-only access the manager gives its own,
            // so that the load accepts it and puts its file beside the other one.
            std::filesystem::create_directory(states);
            std::filesystem::permissions(states, std::filesystem::perms::owner_all);
            std::ofstream(states / "KxMeteringSim.1.vtp") << "kept";
        }
        {
            pf::File file(Write(section).string(), pf::File::modeRead);
            m_tools->SerializeTools(file, 1, m_work.string());
        }
        // Shows that the file was really written; otherwise its absence after the reset would
        // prove nothing.
        ASSERT_TRUE(std::filesystem::exists(states / "KxScopeEmsSim.1.vtp"));
        m_tools.reset();
        EXPECT_EQ(FilesBelow(m_work), othersFile
                                          ? std::set<std::string>{StateFolder() + "/KxMeteringSim.1.vtp"}
                                          : std::set<std::string>{});
        // The reset left m_tools empty, so the next round needs a manager set up as in SetUp.
        m_tools = std::make_unique<KxToolsMgrEms>(kEmsIds);
        m_tools->SetTempFileExtension(".vtp");
        m_tools->BuildToolList();
    }
}

TEST_F(KxToolsMgrSectionTest, AStateFolderOrFileThatIsALinkIsNotWrittenThrough) {
    const Bytes section =
        Bytes().Int(2).Int(1).Int(2).Name("KxD723AcqSim").Name("KxScopeEmsSim.1").Int(0).Int(5).Raw("scope");
    const std::filesystem::path elsewhere = m_folder / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // First the folder itself is the link. The load must neither throw nor put anything in the
    // folder it points to.
    std::filesystem::create_directory_symlink(elsewhere, m_work / StateFolder());
    {
        pf::File file(Write(section).string(), pf::File::modeRead);
        m_tools->SerializeTools(file, 1, m_work.string());
    }
    EXPECT_TRUE(FilesBelow(elsewhere).empty()) << "a linked folder is not the private one";

    // remove() deletes the link and not the folder behind it. A real folder with owner-only access
    // takes its place, so that the linked state file is the only thing left to refuse.
    std::filesystem::remove(m_work / StateFolder());
    std::filesystem::create_directory(m_work / StateFolder());
    std::filesystem::permissions(m_work / StateFolder(), std::filesystem::perms::owner_all);
    // The link's target does not exist yet. Opening the link for writing would create it, which is
    // what the last check looks for.
    std::filesystem::create_symlink(elsewhere / "target", m_work / StateFolder() / "KxScopeEmsSim.1.vtp");
    {
        pf::File file(Write(section).string(), pf::File::modeRead);
        m_tools->SerializeTools(file, 1, m_work.string());
    }
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "target")) << "a linked state file is not followed";
}

TEST(KxToolsMgrNamesTest, StoredNamesFollowTheManagersMode) {
    KxToolsMgrCom simulation({8}), acquisition({1}), other({42709});
    KxToolsMgrEms ems({5});
    KxToolsMgrMisc misc(kMiscIds);
    // The manager decides the ending, not the stored name: "KxSpectrumEmsSim.1" read by a
    // communications manager in simulation becomes "KxSpectrumComSim.1". "KxDataTable.10" comes
    // back unchanged, although "KxDataTableDam.1" is turned into its Sim form.
    const struct {
        // A reference, so that each case keeps the identity of its manager; the loop compares
        // addresses to find the electromechanical one.
        const KxToolsMgr& tools;
        std::string in, source, progId;
    } cases[] = {
        {simulation, "KxScopeCom", "KxD733AcqSim", "KxScopeComSim.1"},
        {acquisition, "KxScopeComX", "KxD733AcqDam", "KxScopeComDam.1"},
        {simulation, "KxSpectrumEmsSim.1", "KxD733AcqSim", "KxSpectrumComSim.1"},
        {other, "KxTRMS", "KxD733", "KxTRMSSim.1"},
        {ems, "KxPhasor", "KxD723AcqSim", "KxPhasorEmsSim.1"},
        {misc, "KxDataTableDam.1", "KxD733", "KxDataTableSim.1"},
        {misc, "KxDataTable.10", "KxD733", "KxDataTable.10"},
    };
    for (const auto& c : cases) {
        // A version-1 section with one entry, whose source has no mode ending. The manager has to
        // add it, as from "KxD733" to "KxD733AcqSim" for id 8.
        Bytes section = Bytes().Int(1).Int(1).Name("KxD733").Name(c.in).Int(0);
        if (&c.tools == &ems) section = Bytes().Int(1).Int(1).Name("KxD723").Name(c.in).Int(0);
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "quor-names-section.bin";
        std::ofstream(path, std::ios::binary) << section.data;
        pf::File file(path.string(), pf::File::modeRead);
        const std::vector<KxLoadedTool> tools = c.tools.ReadTools(file, false);
        // Removed before the assertions, so that a failing one does not leave the file in the
        // shared temporary folder.
        std::filesystem::remove(path);
        ASSERT_EQ(tools.size(), 1u) << c.in;
        EXPECT_EQ(tools[0].progId, c.progId) << c.in;
        EXPECT_EQ(tools[0].source, c.source) << c.in;
    }
    EXPECT_EQ(ems.MapSourceToMode("KxD723AcqDam"), "KxD723AcqSim");
    // The two are compared only with each other: the Dam and Sim forms of a tool must share one
    // generic id, whatever its text.
    EXPECT_EQ(KxToolsMgr::GetGenericProgId("KxMeteringDam.1"),
              KxToolsMgr::GetGenericProgId("KxMeteringSim.1"));
    EXPECT_EQ(ems.MapOldProgId("KxHarmonicOld"), "KxHarmonicSim.1");
}

} // namespace
