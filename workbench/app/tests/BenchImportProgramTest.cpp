// Files of other programs brought into the bench as a user brings them, through the file dialogs of
// File Open and File Import: an older electromechanical document opens as a workbench of its station
// and module; a communications data file starts the instrument it recorded on its source; a settings
// file opens the instruments it asks for, as a ".vii" file only (a ".DAI" one loads nothing); a data
// file cut short is refused with its message and starts nothing. The station and module are the
// stood-in modules of the document tests, the instruments the stand-in program, started through COM.
#include "framework/app/KxApp.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/app/tests/BenchProgramFixture.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/tools/tests/SectionBytes.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace bench_import {
namespace {

constexpr char kInstruments[] = "KxInstrumentSim";
// The older electromechanical document's station and the module of code 2001.
constexpr int16_t kTallModuleCode = 2001;

class BenchImport : public benchtest::BenchProgram {
protected:
    BenchImport()
        : benchtest::BenchProgram({"KxInstrumentPS.so", kInstruments, "KxD723AcqSim", "KxD733AcqSim",
                                   "KxE517.so", "KxE545.so"}) {}

    void TearDown() override {
        benchtest::BenchProgram::TearDown();
        for (const char* program : {kInstruments, "KxD723AcqSim", "KxD733AcqSim"})
            for (pid_t process : apptest::ProcessesOf(program))
                kill(process, SIGKILL);
    }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = m_folder / "work" / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }

    // The one window of the instrument program, if it runs, whose title matches.
    static bool Shows(const std::string& title) {
        for (pid_t process : apptest::ProcessesOf(kInstruments))
            if (!apptest::VisibleWindows(process, title).empty()) return true;
        return false;
    }
};

// The 84-byte header of a data file.
SectionBytes DataHeader(const std::string& text) {
    std::string header(84, '\0');
    header.replace(0, text.size(), text);
    const float version = 1.0f;
    std::memcpy(header.data() + 40, &version, sizeof version);
    return SectionBytes().Raw(header);
}

// An older electromechanical document of one module, no wires: the header text from offset 2, then
// the module record (code, 50 values, its grid place) and the wire count.
std::string OlderEmsDocument() {
    std::string bytes(35, '\0');
    bytes.replace(2, 29, "Quandrel EMS QBE File Ver 1.1");
    const auto add = [&bytes](const auto value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    add(int16_t{1});
    add(kTallModuleCode);
    bytes.append(208, '\0');
    add(165.0f);
    add(165.0f);
    add(int16_t{0});
    return bytes;
}

TEST_F(BenchImport, AnOlderDocumentOpensFromFileOpenAsAWorkbench) {
    Document().SetModifiedFlag(FALSE);
    const std::string path = Write("station.ems", OlderEmsDocument());
    ASSERT_TRUE(ChooseFile(ID_FILE_OPEN, path));
    EXPECT_TRUE(m_user.errors.empty()) << m_user.errors.front();
    ASSERT_TRUE(Frame().GetActiveView()) << "a workbench window shows the document";
    ASSERT_EQ(Document().GetComponents().size(), 1u);
    KxCOMObject station = Document().GetComponents().front();
    std::string description;
    station.GetDescription(description);
    EXPECT_EQ(description.rfind("KxE517 ", 0), 0u) << description;
    KxCOMObject module = LastChild(station);
    ASSERT_TRUE(module.GetUnknown()) << "the module is mounted on the station";
    module.GetDescription(description);
    EXPECT_EQ(description.rfind("KxE545 ", 0), 0u) << description;
}

TEST_F(BenchImport, DataFilesFromFileImportStartTheirInstrumentsAndABadOneIsRefused) {
    Document().SetModifiedFlag(FALSE);
    // An electromechanical file whose acquisition state claims more than the file holds.
    const SectionBytes cut =
        DataHeader("Quandrel KxDamEms ").Int(4).Int(1).Int(2).Int(1).Name("KxD723AcqDam").Int(64);
    const std::string cutPath = Write("cut.dai", cut.data);
    ASSERT_TRUE(ChooseFile(ID_IMPORT, cutPath));
    EXPECT_EQ(m_user.errors, std::vector<std::string>{cutPath + ": Invalid File Format"});
    EXPECT_FALSE(Shows("")) << "no instrument of the refused file shows";
    m_user.errors.clear();

    // A communications file that recorded the counter running on the simulated unit.
    const SectionBytes counter = DataHeader("Quandrel KxDamCom ")
                                     .Int(0)
                                     .Int(2)
                                     .Int(1)
                                     .Int(2)
                                     .Name("KxD733AcqSim")
                                     .Name("KxCounterComSim.1")
                                     .Int(1)
                                     .Int(5)
                                     .Raw("count");
    ASSERT_TRUE(ChooseFile(ID_IMPORT, Write("counter.vii", counter.data)));
    EXPECT_TRUE(m_user.errors.empty());
    EXPECT_GT(ShownBy(kInstruments, "^Frequency Counter - KxD733AcqSim$"), 0);

    // The same settings file: as ".DAI" the electromechanical manager takes it and loads nothing; as
    // ".vii" the oscilloscope it asks for opens and is handed the file.
    const std::string settings = "[FILES]\nTag=KxDAM-COM\n[SCOPE]\nOpen=True\n[TRMS]\nOpen=TRUE\n";
    ASSERT_TRUE(ChooseFile(ID_IMPORT, Write("scope.DAI", settings)));
    ASSERT_TRUE(ChooseFile(ID_IMPORT, Write("scope.vii", settings)));
    EXPECT_TRUE(m_user.errors.empty());
    EXPECT_GT(ShownBy(kInstruments, "^Oscilloscope - KxD733Acq \\[scope\\.vii\\]$"), 0);
    EXPECT_FALSE(Shows("scope\\.DAI")) << "an electromechanical settings file opens nothing";
    EXPECT_FALSE(Shows("^True RMS Meter")) << "only \"True\" or \"-1\" opens an instrument";

    // Imported again, the running oscilloscope only takes the new file.
    ASSERT_TRUE(ChooseFile(ID_IMPORT, Write("again.vii", settings)));
    EXPECT_GT(ShownBy(kInstruments, "^Oscilloscope - KxD733Acq \\[again\\.vii\\]$"), 0);
    EXPECT_FALSE(Shows("^Oscilloscope.*scope\\.vii")) << "no second oscilloscope";
}

} // namespace
} // namespace bench_import
