// A private registry with the test components and undo manager registered, the document's site
// recording what the document tells the calculator and the program, and a few checks shared by the
// document's tests.
#pragma once

#include "BenchParts.h"
#include "workbench/document/QuorDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class DocumentTest : public ::testing::Test, public QuorDocSite {
protected:
    // The undo manager registered: the test one, the program's own, or none.
    enum class Undo { bench, program, none };

    explicit DocumentTest(Undo undo = Undo::bench) : m_undo(undo) {}
    ~DocumentTest() override;
    void SetUp() override;
    void TearDown() override;

    // The site: every registered class may be created; the calls are recorded.
    bool IsCatalogued(const std::string&) override { return true; }
    void SetComponents(const std::vector<KxCOMObject>& components) override;
    void PauseCalculator() override { ++m_pauses; }
    void ResumeCalculator() override { ++m_resumes; }
    int GetUnits() override { return 2; }
    int GetLanguageLetter() override { return 'F'; }
    void DisableUndo() override { m_undoDisabled = true; }
    void UpdateAllViews(QuorDoc&) override { ++m_viewUpdates; }
    void MarkCatalogueEntry(const std::string& progId, int available) override;
    void CloseComponentViews(QuorDoc&, const KxCOMObject& component) override;

    // A new component of that class, or an empty proxy.
    static KxCOMObject Make(const char* progId);
    static bench::Part& P(const KxCOMObject& proxy);
    // A component placed on the bench as the catalogue does it: inserted, and its put recorded.
    KxCOMObject Place(const char* progId);
    // The component mounted on parent at that terminal; a wire's second end also plugged in.
    static KxCOMObject Mount(const char* progId, const KxCOMObject& parent, int terminal);
    static KxCOMObject Wire(const char* progId, const KxCOMObject& from, int fromTerminal,
                            const KxCOMObject& to, int toTerminal);
    bench::UndoManager& Manager();

    // Every entry knows its index and the calculator's last list is the document's.
    void ExpectConsistent();
    // The ProgIDs of the top-level entries, in order.
    std::vector<std::string> Order() const;

    std::unique_ptr<QuorDoc> m_doc;
    std::vector<std::vector<IUnknown*>> m_calculatorLists;
    int m_viewUpdates = 0;
    int m_pauses = 0;
    int m_resumes = 0;
    bool m_undoDisabled = false;
    std::vector<std::string> m_catalogue;
    std::vector<IUnknown*> m_closedViews;
    long m_taskMemoryBefore = 0;

private:
    Undo m_undo;
    std::filesystem::path m_registry;
};
