/*
 * Loads a bench file once into a temporary document and reports whether that worked, acting as the
 * document's own site meanwhile. Questions about units, language, network, catalogue and default
 * folder are passed to the frame adapter, and so are file sections and close-up windows. View
 * records and messages stay in two member lists, which Check empties before it reads.
 */
#include "workbench/program/QuorBenchCheck.h"

#include "framework/app/KxWindowHold.h"
#include "platform/exceptions.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/program/QuorFrameAdapter.h"
#include "workbench/views/QuorView.h"

bool QuorBenchCheck::Check(const std::string& path) {
    m_shownParts.clear();
    m_errors.clear();
    bool read = false;
    {
        QuorDoc document(*this);
        QuorFrameAdapter::FileSections sections;
        // The close-up windows the file holds look for their components on the document checked.
        m_program.ReadSectionsInto(&sections, &document);
        {
            const KxWindowHold hold;
            read = QuorDocFile(document).Open(path);
            document.DeleteContents();
        }
        // The adapter was given the addresses of two locals, so it must let go of them before this
        // block ends.
        m_program.ReadSectionsInto(nullptr, nullptr);
        KxMainFrame::CloseCloseUpWindows(sections.closeUps);
    }
    // A file that reads says what it has to say when it is read for good.
    if (!read)
        for (const std::string& error : m_errors)
            m_program.ShowError(error);
    m_errors.clear();
    return read;
}

bool QuorBenchCheck::IsCatalogued(const std::string& progId) {
    return m_program.IsCatalogued(progId);
}

int QuorBenchCheck::GetUnits() {
    return m_program.GetUnits();
}

int QuorBenchCheck::GetLanguageLetter() {
    return m_program.GetLanguageLetter();
}

int QuorBenchCheck::GetACNetwork() {
    return m_program.GetACNetwork();
}

bool QuorBenchCheck::LoadFirstView(QuorDoc&, pf::Archive& archive) {
    m_shownParts.push_back(QuorView::CheckRecord(archive));
    return true;
}

bool QuorBenchCheck::LoadNextView(QuorDoc& document, pf::Archive& archive) {
    return LoadFirstView(document, archive);
}

// The first number of a path is an index into the document's components: with three components, 0
// to 2 pass and 3 throws. An empty path is accepted.
void QuorBenchCheck::RestoreWindowComponents(QuorDoc& document) {
    for (const KxUIntArray& path : m_shownParts)
        if (!path.empty() && path.front() >= document.GetComponents().size()) throw pf::InvalidArgException();
}

void QuorBenchCheck::SerializeCloseUpWindows(pf::Archive& archive) {
    m_program.SerializeCloseUpWindows(archive);
}

BOOL QuorBenchCheck::SerializeSection(FileSection section, pf::File& file, int loading,
                                      const std::string& tempFolder) {
    return m_program.SerializeSection(section, file, loading, tempFolder);
}

// Warnings join the same list as errors, so a failed read shows both in the order they came.
void QuorBenchCheck::ShowWarning(const std::string& text) {
    m_errors.push_back(text);
}

void QuorBenchCheck::ShowError(const std::string& text) {
    m_errors.push_back(text);
}

std::string QuorBenchCheck::GetDefaultFolder() {
    return m_program.GetDefaultFolder();
}
