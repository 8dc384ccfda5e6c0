// The tools manager that is always there: the system calculator, the visual tours of the hydraulics
// and pneumatics courses, and the tool programs of the tools categories, chiefly the data table with
// its "Record Data" button. Its tools work on no acquisition source.
#pragma once

#include "workbench/app/KxCalculatorLauncher.h"
#include "workbench/tools/KxToolsMgr.h"

class KxToolsMgrMisc final : public KxToolsMgr {
public:
    // The "Record Data" command, outside the tool range: it marks no document modified.
    static constexpr UINT kRecordData = 42951;
    // The data table's command base.
    static constexpr UINT kDataTableCommand = 42705;

    explicit KxToolsMgrMisc(const std::vector<UINT>& systemIds) : KxToolsMgr(systemIds) {}

    void BuildToolList() override;
    void OnToolCommand(UINT id) override;
    BOOL OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, bool& enabled, int& checked) override;
    // The running data table records a row; nothing when none runs.
    virtual void OnRecordData() { OnToolCommand(kRecordData); }
    // True while the running data table answers that the document must not close (facility 4,
    // code 2000, whatever the severity bit); false when none runs.
    bool IsDataTableBusy() const;

private:
    const std::vector<BuiltInTool>& BuiltInTools() const override;
    const std::vector<ToolBarText>& ToolBarTexts() const override;
    bool BuildsInstrumentMenu(const KxDamData&) const override { return true; }
    int InstrumentMenuKind() const override;
    int InstrumentMenuOption() const override { return kToolsMenuOption; }
    bool IsAcquisitionKind(int) const override { return false; }
    UINT ToolBarOf(const KxDamData&) const override;
    void AfterButton(KxToolBarEx& bar, const KxDamData& entry) override;
    UINT ExtraButtonTip(UINT commandId) const override;
    bool DiscardsSavedBar(UINT barId) const override;
    bool SelectForSave(const KxDamData& entry, bool) const override {
        return entry.commandId == kDataTableCommand && entry.running;
    }
    std::string ConvertProgIdV1(const std::string& progId) const override;
    void RecordData();

    KxCalculatorLauncher m_calculator;
};
