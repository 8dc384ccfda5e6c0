/*
 * Builds a throwaway class registry and a fresh QuorDoc for a test, and supplies helpers that
 * create components and put them on the bench, on a parent or between two terminals. The document
 * calls back into the fixture as its site, and those calls end up in lists and counters that tests
 * read; ExpectConsistent checks the document against the newest calculator list. Registration has
 * to come before any creation by ProgID. The leak check sits in the destructor because proxies
 * held by a test outlive neither it nor the comparison.
 */
#include "DocumentTestSupport.h"

#include "platform/taskmem.h"
#include "workbench/document/KxTask.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

// The program's undo manager, registered by the registration program into the private registry.
void RegisterProgramUndoManager() {
    const char* bin = std::getenv("QUOR_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string command = std::string("'") + bin + "/quor-regsvr' -s '" + bin + "/KxCOMUndoMgr.so'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, so a program killed by a signal has to be ruled out
    // before its exit code is read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

} // namespace

void DocumentTest::SetUp() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char folder[] = "/tmp/quor-document-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_registry = folder;
    setenv("QUOR_REGISTRY_DIR", folder, 1);
    bench::RegisterAll(m_undo == Undo::bench);
    if (m_undo == Undo::program) RegisterProgramUndoManager();

    // Taken after registration and before the document exists, so what the document allocates
    // counts against this baseline in the destructor.
    m_taskMemoryBefore = pf::TaskMemOutstanding();
    m_doc = std::make_unique<QuorDoc>(*this);
}

void DocumentTest::TearDown() {
    m_doc.reset();
    std::filesystem::remove_all(m_registry);
}

void DocumentTest::SetComponents(const std::vector<KxCOMObject>& components) {
    std::vector<IUnknown*> list;
    for (const KxCOMObject& component : components)
        list.push_back(component.GetUnknown());
    m_calculatorLists.push_back(list);
}

void DocumentTest::MarkCatalogueEntry(const std::string& progId, int available) {
    m_catalogue.push_back(progId + " " + std::to_string(available));
}

void DocumentTest::CloseComponentViews(QuorDoc&, const KxCOMObject& component) {
    m_closedViews.push_back(component.GetUnknown());
}

DocumentTest::~DocumentTest() {
    // Once the test's own proxies are gone too: every task, snapshot and list went back to the task
    // allocator, and no component outlived the document.
    EXPECT_EQ(pf::TaskMemOutstanding(), m_taskMemoryBefore);
    EXPECT_EQ(bench::Part::Alive(), 0);
}

KxCOMObject DocumentTest::Make(const char* progId) {
    KxCOMObject component;
    component.Create(progId);
    return component;
}

bench::Part& DocumentTest::P(const KxCOMObject& proxy) {
    bench::Part* part = bench::Part::Of(proxy);
    // Throws because a gtest ASSERT needs a void function, while this one has to return a
    // reference.
    if (!part) throw std::runtime_error("not a test component");
    return *part;
}

KxCOMObject DocumentTest::Place(const char* progId) {
    KxCOMObject component = Make(progId);
    m_doc->AssignLabel(component);
    m_doc->BeginPlacing(component);
    // Dropped on the bench: the put is recorded and the placement ends.
    auto* task = KxTask::New<KxTaskGUIPut>(component);
    // A new Part has index -1, so the index is read only once BeginPlacing has taken the
    // component.
    task->SetDocumentIndex(P(component).documentIndex);
    m_doc->PushTask(task, 1);
    m_doc->SetOperationFlags(0);
    m_doc->SetSelectedComponent(KxCOMObject());
    return component;
}

KxCOMObject DocumentTest::Mount(const char* progId, const KxCOMObject& parent, int terminal) {
    KxCOMObject component = Make(progId);
    P(component).MountOn(&P(parent), terminal);
    return component;
}

KxCOMObject DocumentTest::Wire(const char* progId, const KxCOMObject& from, int fromTerminal,
                               const KxCOMObject& to, int toTerminal) {
    KxCOMObject wire = Mount(progId, from, fromTerminal);
    P(wire).PlugSecondEnd(&P(to), toTerminal);
    return wire;
}

bench::UndoManager& DocumentTest::Manager() {
    bench::UndoManager* manager = bench::UndoManager::Last();
    if (!manager) throw std::runtime_error("no undo manager");
    return *manager;
}

void DocumentTest::ExpectConsistent() {
    const QuorDoc::ComponentList& components = m_doc->GetComponents();
    std::vector<IUnknown*> identities;
    for (size_t i = 0; i < components.size(); ++i) {
        EXPECT_EQ(P(components[i]).documentIndex, static_cast<int>(i)) << "entry " << i;
        EXPECT_EQ(P(components[i]).parent, nullptr) << "entry " << i;
        identities.push_back(components[i].GetUnknown());
    }
    ASSERT_FALSE(m_calculatorLists.empty());
    // Only the newest list counts, compared by identity and order; the ASSERT above keeps back()
    // off an empty vector.
    EXPECT_EQ(m_calculatorLists.back(), identities);
}

std::vector<std::string> DocumentTest::Order() const {
    std::vector<std::string> names;
    for (const KxCOMObject& component : m_doc->GetComponents())
        names.push_back(component.GetName());
    return names;
}
