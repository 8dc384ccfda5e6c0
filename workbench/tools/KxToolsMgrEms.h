// The tools manager of the electromechanical course: the instrument programs of the D723
// acquisition unit (simulated "KxD723AcqSim" or hardware "KxD723AcqDam"), its visual tour, and the
// analog-output window and settings dialogs of the outside analog-output library, which exist only
// when that library's file does.
#pragma once

#include "workbench/tools/KxToolsMgr.h"

#include <memory>
#include <optional>

class KxEmsDlgDllLoader;

class KxToolsMgrEms final : public KxToolsMgr {
public:
    explicit KxToolsMgrEms(const std::vector<UINT>& systemIds);
    ~KxToolsMgrEms() override;

    // The analog-output library is looked for (and loaded) first.
    void BuildToolList() override;
    void OnToolCommand(UINT id) override;
    // Whether a running instrument has unsaved changes, which the document counts as its own.
    bool IsModified() const { return IsAnyToolModified(3) || IsAnyToolModified(5); }
    // The analog-output library takes the language letter.
    void UpdateAnalogOutputLanguage(char letter);

    // The acquisition-state section: the D723 acquisition server's state file, saved through the
    // running server and handed back to it. Reading checks the whole section (pf::ArchiveException)
    // before anything is written; a section of another version holds nothing.
    BOOL SerializeAcquisitionState(pf::File& file, int loading, const std::string& folder);
    static std::optional<std::vector<char>> ReadAcquisitionState(pf::File& file);
    // Why the state could not be kept; empty when it was.
    std::string ApplyAcquisitionState(const std::optional<std::vector<char>>& state,
                                      const std::string& folder);
    void WriteAcquisitionState(pf::File& file, const std::string& folder);

private:
    const std::vector<BuiltInTool>& BuiltInTools() const override;
    const std::vector<ToolBarText>& ToolBarTexts() const override;
    bool BuildsInstrumentMenu(const KxDamData& entry) const override;
    int InstrumentMenuKind() const override;
    int InstrumentMenuOption() const override { return kEmsMenuOption; }
    bool OfferedCommand(const KxDamData& entry, UINT commandBase, UINT& command) const override;
    bool IsAcquisitionKind(int kind) const override { return kind == 3 || kind == 5; }
    UINT ToolBarOf(const KxDamData& entry) const override;
    bool DiscardsSavedBar(UINT barId) const override;
    bool SelectForSave(const KxDamData& entry, bool stateFileExists) const override {
        return IsAcquisitionKind(entry.kind) && (entry.running || stateFileExists);
    }
    std::string ConvertSourceV1(const std::string& source) const override;
    std::string ConvertProgIdV1(const std::string& progId) const override;
    // A ".dai" file: the acquisition program's block of at least one value, kept as "Quor.vtp", then
    // the acquisition state and the tool section (older layout accepted). Its settings-file form
    // loads nothing.
    const char* DataFileHeader() const override { return "Quandrel KxDamEms "; }
    std::string ImportDataSections(pf::File& file, const std::string& folder) override;

    std::unique_ptr<KxEmsDlgDllLoader> m_loader;
};
