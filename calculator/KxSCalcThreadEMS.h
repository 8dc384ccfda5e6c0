// The electromechanical worker: gathers from the components that answer ICalculEMS a table of
// element records and a table of node records, hands them to the outside solver library of the
// mains network variant, and returns the solved element values and a result table to every
// component. It also distributes one shared value, taken from the element typed 2001.
#pragma once

#include "calculator/KxEMSDLLLoader.h"
#include "calculator/KxSCalcThread.h"
#include "framework/core/KxVector.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class KxSCalcThreadEMS final : public KxSCalcThread {
public:
    static constexpr int kMaxElements = 20;
    static constexpr int kMaxNodes = 100;
    static constexpr int kColumns = 50;
    static constexpr int kResultRows = 16;

    // Loads the library of network variant 0 from libraryFolder.
    KxSCalcThreadEMS(KxComponentList* components, KxSCalcClock clock, std::string libraryFolder);
    ~KxSCalcThreadEMS() override;

    // Stores the variant, swaps the library between two cycles and asks for a rebuild.
    void Set(int network) override;
    // Asks for a rebuild and forgets the element and node counts.
    void Clear() override;

    // The tables as the last cycle left them; for tests between cycles.
    int32_t GetElementCount() const { return m_elementCount; }
    int32_t GetNodeCount() const { return m_nodeCount; }
    const KxEMSElement& GetElement(int index) const { return m_elements.at(static_cast<size_t>(index)); }
    const KxEMSNode& GetNode(int index) const { return m_nodes.at(static_cast<size_t>(index)); }
    const std::vector<int32_t>& GetWorkArray() const { return m_work; }
    const KxEMSDLLLoader& GetLoader() const { return *m_loader; }
    int GetSleepMilliseconds() const { return m_sleep; }

protected:
    void Cycle() override;
    int SleepMilliseconds() const override { return m_sleep; }

private:
    int32_t SharedValue() const;
    void DistributeChanges();
    void Rebuild();
    // Refreshed values; a changed structure is handled as a rebuild.
    void Refresh();
    // False when the components' elements are more than the table holds.
    bool CollectElements();
    bool CollectNodeRows();
    void RefuseNetwork();
    void Solve();
    void ReturnElementResults();
    void ReturnResultTable();
    void ChooseSleep();

    const std::string m_folder;
    std::unique_ptr<KxEMSDLLLoader> m_loader;
    std::array<KxEMSNode, kMaxNodes> m_nodes{};
    std::array<KxEMSElement, kMaxElements> m_elements{};
    int32_t m_nodeCount = 0;
    int32_t m_elementCount = 0;
    std::vector<int32_t> m_work;
    // The work array length the last element collection asked for.
    int32_t m_workLength = 0;
    int32_t m_lastShared = 0;
    // Starts zeroed, so that components read zeros until a library fills it.
    std::array<KxEMSResultRow, kResultRows> m_results{};
    // Column 8 of every element after the last solve.
    std::vector<double> m_previousColumn8;
    int m_sleep = 100;
    // Whether the last collection was refused, so that one oversized network is reported once.
    bool m_refused = false;
};
