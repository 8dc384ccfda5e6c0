// The tools manager of the electromechanical course: the instrument programs of the D723
// acquisition unit (simulated "KxD723AcqSim" or hardware "KxD723AcqDam"), its visual tour, and the
// analog-output window and settings dialogs of the outside analog-output library, which exist only
// when that library's file does.
#pragma once

#include "workbench/tools/KxToolsMgr.h"

#include <memory>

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

    std::unique_ptr<KxEmsDlgDllLoader> m_loader;
};
