// A bench's file read whole into a document of its own and let go, so that a file that does not open
// is refused before anything is closed or saved for it. Nothing of it shows: its windows are held out
// of sight (KxWindowHold) and go with it, the views are read as records, and the calculator, the
// catalogue and the instruments never hear of it.
#pragma once

#include "framework/core/KxUIntArray.h"
#include "workbench/document/QuorDocSite.h"

#include <string>
#include <vector>

class QuorFrameAdapter;

class QuorBenchCheck final : public QuorDocSite {
public:
    explicit QuorBenchCheck(QuorFrameAdapter& program) : m_program(program) {}

    // Whether the file at path reads whole; when it does not, the reason is shown once, naming it.
    bool Check(const std::string& path);

    bool IsCatalogued(const std::string& progId) override;
    int GetUnits() override;
    int GetLanguageLetter() override;
    int GetACNetwork() override;
    bool LoadFirstView(QuorDoc& document, pf::Archive& archive) override;
    bool LoadNextView(QuorDoc& document, pf::Archive& archive) override;
    // The component each view shows is on the bench, as the views will look for it.
    void RestoreWindowComponents(QuorDoc& document) override;
    void SerializeCloseUpWindows(pf::Archive& archive) override;
    BOOL SerializeSection(FileSection section, pf::File& file, int loading,
                          const std::string& tempFolder) override;
    // Kept until the check ends: nothing shows while windows are held.
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    std::string GetDefaultFolder() override;

private:
    QuorFrameAdapter& m_program;
    std::vector<KxUIntArray> m_shownParts;
    std::vector<std::string> m_errors;
};
