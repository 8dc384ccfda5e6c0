// The electromechanical worker driven cycle by cycle with fake electrical components and the
// stand-in solver libraries of the bin folder.
#include "calculator/KxSCalcThreadEMS.h"
#include "FakeCalcComponent.h"
#include "KxSCalcTestSupport.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

namespace {

constexpr int kSource = 1002;
constexpr int kMains = 1003;
constexpr int kResistor = 1001;
constexpr int kCoil = 1005;
constexpr int kContact = 1006;
constexpr int kCoil2 = 1011;
constexpr int kIndicator = 2001;

// An element as a component supplies it: its type and its fifty columns.
struct Element {
    double type;
    // Columns a test does not set stay 0. The tests read current from column 8 and voltage from
    // column 9 once the library has solved.
    std::array<double, 50> columns{};
};

// A two-terminal element from node a to node b with its value in column 2.
Element Branch(int type, int a, int b, double value) {
    Element element{static_cast<double>(type)};
    element.columns[0] = a;
    element.columns[1] = b;
    element.columns[2] = value;
    return element;
}

// A node row: node number, reference flag and three values the library does not use.
std::vector<double> NodeRow(int number, bool reference = false) {
    return {double(number), reference ? 1.0 : 0.0, 0, 0, 0};
}

// Supplies its elements and node rows to the worker's shared tables and keeps copies of what comes
// back. Values are appended behind those of the components before it, so an index into a result
// counts through the whole network, not through this component's own elements.
class FakeElectrical : public FakeCalcComponent {
public:
    FakeElectrical() : FakeCalcComponent(kEMS) {}

    std::vector<Element> elements;
    std::vector<std::vector<double>> nodeRows;
    // Reported once: CollectChanges hands the flags over and clears them, so a request acts on one
    // cycle unless the test sets it again.
    LONG collectFlags = 0;
    // A column this component supplies one value short.
    int shortColumn = -1;
    // Writes over the result vectors it is handed.
    bool tamper = false;

    std::map<LONG, KxVector> results;
    std::array<KxVector, 4> table;

    HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) override {
        FakeCalcComponent::CollectChanges(code, flags, changed);
        *flags |= std::exchange(collectFlags, 0);
        return S_OK;
    }
    HRESULT AppendElements(DOUBLEARRAY* values) override {
        for (size_t j = 0; j < elements.size(); ++j)
            AppendValues(values, {double(j)});
        return S_OK;
    }
    // For shortColumn the value of the last element is left out, which makes the gathered column
    // one entry shorter than the element list.
    HRESULT AppendElementColumn(LONG column, DOUBLEARRAY* values) override {
        for (size_t j = 0; j < elements.size(); ++j)
            if (column != shortColumn || j + 1 < elements.size())
                AppendValues(values, {elements[j].columns[column]});
        return S_OK;
    }
    HRESULT AppendElementTypes(DOUBLEARRAY* types) override {
        for (const Element& element : elements)
            AppendValues(types, {element.type});
        return S_OK;
    }
    HRESULT AppendNodeRows(KxMatrix* matrix) override {
        for (const std::vector<double>& row : nodeRows) {
            KxVector values;
            values.assign(row.begin(), row.end());
            // The current row count as position puts the row at the end, after the rows of earlier
            // components.
            matrix->AddRow(values, matrix->GetRows());
        }
        return S_OK;
    }
    HRESULT SetElementResults(LONG column, DOUBLEARRAY* values) override {
        // Copied before any tampering, so results shows what the worker handed over and not the
        // 999s written afterwards.
        results[column] = KxVector(*values);
        if (tamper)
            for (LONG j = 0; j < values->count; ++j)
                values->data[j] = 999;
        return S_OK;
    }
    HRESULT SetResultTable(LONG rows, LONG code, LONG, DOUBLEARRAY* a, DOUBLEARRAY* b, DOUBLEARRAY* c,
                           DOUBLEARRAY* d) override {
        // The row count and code become part of the log text, which lets a test check them through
        // Count.
        Record("SetResultTable " + std::to_string(rows) + " " + std::to_string(code));
        table = {KxVector(*a), KxVector(*b), KxVector(*c), KxVector(*d)};
        return S_OK;
    }
};

// What the test's receiver got of one registered message.
class ErrorInbox {
public:
    ErrorInbox()
        : m_message(RegisterWindowMessageA("KX_KXSCALC_ERROR")),
          m_receiver(pf::RegisterReceiver({"calctest", 0, [this](UINT message, WPARAM w, LPARAM l) {
                                               if (message == m_message) got.emplace_back(w, l);
                                           }})) {}
    // The receiver's callback captures this object, so it must be unregistered before the object
    // goes.
    ~ErrorInbox() { pf::UnregisterReceiver(m_receiver); }

    std::vector<std::pair<WPARAM, LPARAM>> Take() {
        // Posted messages reach the callback only when pumped. Taking them also empties the inbox,
        // so a second Take shows just what arrived since the first.
        pf::PumpMessages();
        return std::exchange(got, {});
    }

private:
    const UINT m_message;
    const pf::ReceiverId m_receiver;
    std::vector<std::pair<WPARAM, LPARAM>> got;
};

class EMSWorker : public ::testing::Test {
protected:
    void SetUp() override { Make(calctest::BinFolder()); }
    void TearDown() override {
        worker.reset();
        list.clear();
    }
    // Replaces the worker by a fresh one over the same component list, so nothing from earlier
    // cycles, such as an error already posted, carries over.
    void Make(const std::string& folder) {
        worker.reset();
        worker = std::make_unique<KxSCalcThreadEMS>(&list, clock.Function(), folder);
    }
    // Appends to the list and never clears it. A test that sets up its network repeatedly has to
    // empty the list first, or the components would be in it twice.
    void Use(std::initializer_list<FakeCalcComponent*> components) {
        for (FakeCalcComponent* component : components)
            list.emplace_back(component->Unknown());
    }
    // A 12 V source over two resistors in series: 4 V and 8 V, 40 mA.
    void Divider() {
        // In the gathered tables the source is element 0, the 100 Ω resistor element 1 and the 200
        // Ω resistor element 2. Tests index the results by this order, which follows the order of
        // the components in the list.
        first.nodeRows = {NodeRow(0, true), NodeRow(1)};
        first.elements = {Branch(kSource, 1, 0, 12), Branch(kResistor, 1, 2, 100)};
        second.nodeRows = {NodeRow(2)};
        second.elements = {Branch(kResistor, 2, 0, 200)};
        Use({&first, &second});
    }

    calctest::FakeClock clock;
    FakeElectrical first;
    FakeElectrical second;
    FakeCalcComponent fluid{FakeCalcComponent::kCalcul};
    KxComponentList list;
    std::unique_ptr<KxSCalcThreadEMS> worker;
};

using Values = std::vector<double>;

TEST_F(EMSWorker, SolvesTheNetworkThroughTheLibraryAndReturnsEveryResultToEveryComponent) {
    Divider();
    Use({&fluid});
    worker->RunCycle();
    ASSERT_TRUE(worker->GetLoader().IsLoaded()) << worker->GetLoader().GetPath();
    EXPECT_EQ(worker->GetElementCount(), 3);
    EXPECT_EQ(worker->GetNodeCount(), 3);
    for (FakeElectrical* component : {&first, &second}) {
        // One result vector per element column, fifty in all, and each component gets them for the
        // whole network, including elements it did not supply.
        ASSERT_EQ(component->results.size(), 50u);
        const KxVector& current = component->results[8];
        const KxVector& volts = component->results[9];
        ASSERT_EQ(current.size(), 3u);
        // A source's current runs from b to a through it; the library leaks nanoamperes from every node.
        EXPECT_NEAR(current[0], -0.04, 1e-6);
        EXPECT_NEAR(current[1], 0.04, 1e-6);
        EXPECT_NEAR(current[2], 0.04, 1e-6);
        EXPECT_NEAR(volts[1], 4.0, 1e-6);
        EXPECT_NEAR(volts[2], 8.0, 1e-6);
        // Column 2 held inputs, and it returns unchanged beside the solved columns.
        EXPECT_EQ(component->results[2], (Values{12, 100, 200}));
    }
    EXPECT_TRUE(fluid.TakeLog().empty());
}

TEST_F(EMSWorker, ResultTableComesInTheRowOrderAndValueOrderOfTheContract) {
    Divider();
    worker->RunCycle();
    // Node records are the rows last first: node 2, node 1, node 0. The library's row: node number,
    // voltage, reference flag, mains voltage; rows 0, 2, 4, 1, 3, 5, 6... go out, and of each row the
    // first, fourth, second and third value make the four vectors.
    for (const KxVector& vector : second.table)
        ASSERT_EQ(vector.size(), 16u);
    // Output row 0 is record 0, node 2. Output row 1 is record 2, node 0, and output row 3 is
    // record 1, node 1.
    EXPECT_EQ(second.table[0][0], 2);
    EXPECT_EQ(second.table[0][1], 0);
    EXPECT_EQ(second.table[0][3], 1);
    // The second vector carries each row's fourth value, the mains voltage of 120. Output row 2
    // stands for row 4, beyond the three nodes, and stays 0.
    EXPECT_EQ(second.table[1][0], 120);
    EXPECT_EQ(second.table[1][1], 120);
    EXPECT_EQ(second.table[1][2], 0);
    // The third vector carries the voltages: 8 V at node 2, and 12 V at node 1, which sits in
    // output row 3.
    EXPECT_NEAR(second.table[2][0], 8.0, 1e-5);
    EXPECT_NEAR(second.table[2][3], 12.0, 1e-5);
    // Node 0, the reference node, is in output row 1, so its flag shows there.
    EXPECT_EQ(second.table[3][1], 1);
    EXPECT_EQ(second.Count("SetResultTable 16 1001"), 1);
}

TEST_F(EMSWorker, WorkArrayHoldsEntriesPerCoilAndContact) {
    first.nodeRows = {NodeRow(0, true), NodeRow(1)};
    first.elements = {Branch(kCoil, 1, 0, 50), Branch(kContact, 1, 0, 1), Branch(kCoil2, 1, 0, 80),
                      Branch(kSource, 1, 0, 24)};
    Use({&first});
    worker->RunCycle();
    // The three coil and contact elements take 70 entries together and the source adds none. A
    // lone kCoil takes 30, as RefreshWithANewStructureIsIdentifiedAfresh shows, which leaves 40
    // for the other two.
    EXPECT_EQ(worker->GetWorkArray(), std::vector<int32_t>(70, 78));
    // The library accepted it and solved: the coil carries 24 V / 50 Ω.
    EXPECT_NEAR(first.results[8][0], 0.48, 1e-6);
}

TEST_F(EMSWorker, NodeRecordsTakeTheRowsLastFirstAndSkipMalformedOnes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two rows are usable. NaN and 1e12 have no 32-bit integer value, so their rows are skipped,
    // and the sixth column, 99, is ignored.
    first.nodeRows = {{1, 2, 3, 4, 5, 99}, {nan, 0, 0, 0, 0, 0}, {6, 7, 8, 9, 10, 99}, {1e12, 0, 0, 0, 0, 0}};
    Use({&first});
    worker->RunCycle();
    ASSERT_EQ(worker->GetNodeCount(), 2);
    // The five values of a row land in slots 0, 1, 4, 5 and 10 of the record and the other slots
    // stay 0. The row starting with 6 comes last among the usable ones, so it becomes record 0.
    const int32_t b[12] = {6, 7, 0, 0, 8, 9, 0, 0, 0, 0, 10, 0};
    const int32_t a[12] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5, 0};
    EXPECT_TRUE(std::equal(b, b + 12, worker->GetNode(0).values));
    EXPECT_TRUE(std::equal(a, a + 12, worker->GetNode(1).values));

    // Rows of four values: none is a node row.
    first.nodeRows = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // The rows changed after the first build, so the component asks for the tables to be gathered
    // again.
    first.collectFlags = kxRebuild;
    worker->RunCycle();
    EXPECT_EQ(worker->GetNodeCount(), 0);
}

TEST_F(EMSWorker, ColumnShorterThanTheElementsLimitsTheirCount) {
    Divider();
    second.elements.push_back(Branch(kResistor, 2, 0, 400));
    // Four elements are listed, but column 17 gets two values from the first component and one
    // from the second. The count falls to 3, because a fourth element would have no value in that
    // column.
    second.shortColumn = 17;
    worker->RunCycle();
    EXPECT_EQ(worker->GetElementCount(), 3);
}

TEST_F(EMSWorker, OversizedNetworkIsRefusedOnceWithTheTooManyVariablesError) {
    ErrorInbox inbox;
    struct Case {
        const char* name;
        int elements;
        int nodes;
    };
    // Each case exceeds one limit alone: 21 elements on 2 nodes, then 1 element with 101 nodes.
    for (const Case c : {Case{"elements", 21, 2}, Case{"nodes", 1, 101}}) {
        SCOPED_TRACE(c.name);
        first.elements.assign(static_cast<size_t>(c.elements), Branch(kResistor, 1, 0, 10));
        first.nodeRows.clear();
        for (int i = 0; i < c.nodes; ++i)
            first.nodeRows.push_back(NodeRow(i, i == 0));
        first.results.clear();
        list.clear();
        Use({&first});
        Make(calctest::BinFolder());
        worker->RunCycle();
        // A solve request in the second cycle must not post the error again, so the inbox holds a
        // single message for both cycles. The refused network also leaves the tables empty and
        // sends no results back.
        first.collectFlags = kxSolve;
        worker->RunCycle();
        EXPECT_EQ(worker->GetElementCount(), 0);
        EXPECT_EQ(worker->GetNodeCount(), 0);
        EXPECT_TRUE(first.results.empty());
        EXPECT_EQ(inbox.Take(), (std::vector<std::pair<WPARAM, LPARAM>>{{2, 2}}));
    }
}

TEST_F(EMSWorker, LibraryErrorIsPostedAndSolvesWaitForTheNextRebuild) {
    ErrorInbox inbox;
    first.nodeRows = {NodeRow(0, true), NodeRow(1)};
    first.elements = {Branch(kSource, 1, 0, 12), Branch(kResistor, 1, 9, 100)};
    // A marker in the current column. Since nothing is solved, the component gets its own 42 back,
    // which proves that no library result was written over it.
    first.elements[1].columns[8] = 42;
    Use({&first});
    worker->RunCycle();
    // Node 9 is in no row: the identification fails and nothing is built or solved.
    EXPECT_EQ(inbox.Take(), (std::vector<std::pair<WPARAM, LPARAM>>{{2, 3}}));
    EXPECT_FALSE(worker->GetLoader().IsReady());
    EXPECT_EQ(first.results[8][1], 42);
    // The failed network is not tried again without a rebuild, so the error is not repeated.
    worker->RunCycle();
    EXPECT_TRUE(inbox.Take().empty());

    // A new element also drops the marker, so the 12 V / 100 Ω = 0.12 A below can come only from a
    // solve.
    first.elements[1] = Branch(kResistor, 1, 0, 100);
    first.collectFlags = kxRebuild;
    worker->RunCycle();
    EXPECT_TRUE(worker->GetLoader().IsReady());
    EXPECT_NEAR(first.results[8][1], 0.12, 1e-9);
}

TEST_F(EMSWorker, LibraryIsLoadedOnlyFromTheCalculatorsOwnFolder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-calctest-XXXXXX").string();
    // mkdtemp writes the final name into pattern itself, so the path is taken from it after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path empty = pattern;
    // The libraries lie in the current folder: they must not be found there.
    const std::filesystem::path previous = std::filesystem::current_path();
    // With the bin folder current, a relative path or an empty folder name could reach the real
    // libraries. Neither may load them, and the folder that is really empty has none to offer.
    std::filesystem::current_path(calctest::BinFolder());
    for (const std::string& folder : {std::string("."), std::string(), empty.string()}) {
        SCOPED_TRACE(folder);
        list.clear();
        Divider();
        Make(folder);
        worker->RunCycle();
        EXPECT_FALSE(worker->GetLoader().IsLoaded());
        // Nothing solved: the components get their own values back, and a table of zeros.
        EXPECT_EQ(second.results[8], (Values{0, 0, 0}));
        EXPECT_EQ(second.results[2], (Values{12, 100, 200}));
        EXPECT_EQ(second.table[2], Values(16, 0.0));
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(previous);
    std::filesystem::remove(empty);
}

TEST_F(EMSWorker, NetworkVariantChoosesTheLibraryAndForcesARebuild) {
    first.nodeRows = {NodeRow(0, true), NodeRow(1)};
    // The mains element is given no voltage of its own; the chosen library supplies it. Across 60
    // Ω, 120 V gives 2 A, 240 V gives 4 A and 220 V gives about 3.67 A.
    first.elements = {Branch(kMains, 1, 0, 0), Branch(kResistor, 1, 0, 60)};
    Use({&first});
    struct Case {
        int network;
        const char* file;
        double current;
    };
    // Variant 7 has no library of its own and falls back to the 120 one, while GetNetwork still
    // answers 7.
    for (const Case c : {Case{0, "PexalEmsCalc120.so", 2}, Case{2, "PexalEmsCalc240.so", 4},
                         Case{1, "PexalEmsCalc220.so", 220.0 / 60}, Case{7, "PexalEmsCalc120.so", 2}}) {
        SCOPED_TRACE(c.network);
        worker->Set(c.network);
        EXPECT_EQ(worker->GetNetwork(), c.network);
        // The flag and the new path show as soon as Set returns, before any cycle has run.
        EXPECT_EQ(worker->GetFlags() & kxRebuild, kxRebuild);
        EXPECT_EQ(worker->GetLoader().GetPath(), calctest::BinFolder() + "/" + c.file);
        first.TakeLog();
        worker->RunCycle();
        EXPECT_NEAR(first.results[8][1], c.current, 1e-6);
    }
}

TEST_F(EMSWorker, SharedValueGoesToTheFirstComponentWhenItChangesAndToThoseThatAsk) {
    Divider();
    Element indicator{kIndicator};
    second.elements.push_back(indicator);
    worker->RunCycle();
    // The library wrote the mains voltage into the indicator; the next cycle hands it on once.
    worker->RunCycle();
    EXPECT_EQ(first.Count("SetSharedValue 120"), 1);
    EXPECT_EQ(second.Count("SetSharedValue"), 0);
    // Asking brings the value to the second component alone. It has not changed, so the first one
    // is not told again.
    second.collectFlags = kxSharedValue;
    worker->RunCycle();
    EXPECT_EQ(second.Count("SetSharedValue 120"), 1);
    EXPECT_EQ(first.Count("SetSharedValue"), 1);

    // Without the indicator the value falls back to 0, once more to the first component only.
    second.elements.pop_back();
    second.collectFlags = kxRebuild;
    // Three cycles leave time to rebuild, to hand on the 0 and to show that it is not repeated.
    worker->RunCycle();
    worker->RunCycle();
    worker->RunCycle();
    EXPECT_EQ(first.Count("SetSharedValue 0"), 1);
    EXPECT_EQ(second.Count("SetSharedValue 0"), 0);
}

TEST_F(EMSWorker, SleepShortensWhileTheSolutionMoves) {
    Divider();
    worker->RunCycle();
    EXPECT_EQ(worker->GetSleepMilliseconds(), 100);
    worker->RunCycle();
    EXPECT_EQ(worker->GetSleepMilliseconds(), 100);
    // Halving the second resistor raises the current from 12 / 300 = 0.04 A to 12 / 200 = 0.06 A.
    // The solution has moved, so the next sleep is 25 ms; the cycle after finds it settled and
    // returns to 100 ms.
    second.elements[0].columns[2] = 100;
    second.collectFlags = kxSolve;
    worker->RunCycle();
    EXPECT_EQ(worker->GetSleepMilliseconds(), 25);
    worker->RunCycle();
    EXPECT_EQ(worker->GetSleepMilliseconds(), 100);
}

TEST_F(EMSWorker, RefreshWithANewStructureIsIdentifiedAfresh) {
    Divider();
    worker->RunCycle();
    // A coil added without asking for a rebuild still gets its share of the work array.
    second.elements.push_back(Branch(kCoil, 2, 0, 1000));
    // Only a solve is requested, so the worker has to notice for itself that the elements no
    // longer match the structure it built.
    second.collectFlags = kxSolve;
    worker->RunCycle();
    EXPECT_EQ(worker->GetElementCount(), 4);
    EXPECT_EQ(worker->GetWorkArray().size(), 30u);
    EXPECT_TRUE(worker->GetLoader().IsReady());
}

TEST_F(EMSWorker, NoComponentCanChangeWhatTheNextIsTold) {
    Divider();
    // The first component overwrites its vectors with 999 before the second one is served. Were
    // both handed the same vectors, the 999s would show up in second.results.
    first.tamper = true;
    worker->RunCycle();
    EXPECT_EQ(second.results[2], (Values{12, 100, 200}));
}

TEST_F(EMSWorker, ClearForgetsTheTablesAndAsksForARebuild) {
    Divider();
    worker->RunCycle();
    worker->Clear();
    EXPECT_EQ(worker->GetElementCount(), 0);
    EXPECT_EQ(worker->GetNodeCount(), 0);
    EXPECT_EQ(worker->GetFlags() & kxRebuild, kxRebuild);
    // Clear leaves the component list alone, so the next cycle gathers the three elements again
    // from the same components.
    worker->RunCycle();
    EXPECT_EQ(worker->GetElementCount(), 3);
}

} // namespace
