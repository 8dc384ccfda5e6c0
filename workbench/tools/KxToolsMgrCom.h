// The tools manager of the communications courses: the instrument programs of the D733 acquisition
// unit (simulated "KxD733AcqSim" or hardware "KxD733AcqDam") and the visual tours of the digital and
// analog communications courses.
#pragma once

#include "workbench/tools/KxToolsMgr.h"

class KxToolsMgrCom final : public KxToolsMgr {
public:
    explicit KxToolsMgrCom(const std::vector<UINT>& systemIds) : KxToolsMgr(systemIds) {}

    void BuildToolList() override;
    void OnToolCommand(UINT id) override;
    // Whether a running instrument has unsaved changes, which the document counts as its own.
    bool IsModified() const { return IsAnyToolModified(1) || IsAnyToolModified(8); }

private:
    const std::vector<BuiltInTool>& BuiltInTools() const override;
    const std::vector<ToolBarText>& ToolBarTexts() const override;
    bool BuildsInstrumentMenu(const KxDamData&) const override { return true; }
    int InstrumentMenuKind() const override;
    int InstrumentMenuOption() const override { return kComMenuOption; }
    bool OfferedCommand(const KxDamData& entry, UINT commandBase, UINT& command) const override;
    bool IsAcquisitionKind(int kind) const override { return kind == 1 || kind == 8; }
    UINT ToolBarOf(const KxDamData& entry) const override;
    bool DiscardsSavedBar(UINT barId) const override;
    bool SelectForSave(const KxDamData& entry, bool stateFileExists) const override {
        return IsAcquisitionKind(entry.kind) && (entry.running || stateFileExists);
    }
    std::string ConvertSourceV1(const std::string& source) const override;
    std::string ConvertProgIdV1(const std::string& progId) const override;
    // A ".vii" file: a block that is skipped, then the tool section.
    const char* DataFileHeader() const override { return "Quandrel KxDamCom "; }
    std::string ImportDataSections(pf::File& file, const std::string& folder) override;
    void ImportSettingsFile(const std::string& path) override { ImportIniFile(path); }
};
