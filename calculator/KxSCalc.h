// The simulation of the whole workbench: the list of top-level components and the three workers
// that call them, fluid, discrete control and electromechanical, each on its own thread from the
// moment the object exists.
#pragma once

#include "calculator/KxEMSDLLLoader.h"
#include "calculator/KxSCalcThread.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

class KxSCalcThreadFluid;
class KxSCalcThreadDCom;
class KxSCalcThreadEMS;

class KxSCalc {
public:
    static constexpr int kWorkerCount = 3;

    // Starts the workers; the electromechanical one loads its libraries from libraryFolder.
    explicit KxSCalc(KxSCalcClock clock = KxSteadyClock(),
                     std::string libraryFolder = KxEMSDLLLoader::CalculatorFolder());
    // Stops and joins every worker (electromechanical first), then releases the components.
    ~KxSCalc();
    KxSCalc(const KxSCalc&) = delete;
    KxSCalc& operator=(const KxSCalc&) = delete;

    // Replaces the component list while the workers are held; null entries contribute nothing.
    void SetComponents(int count, IUnknown* const* components);
    void SetNotifyWindow(pf::ReceiverId window);
    void StopIterations();
    // Pauses nest: the first holds every worker once its current cycle is over, the last matching
    // Resume lets them go; a Resume without a Pause does nothing.
    void Pause();
    void Resume();
    void SetAlwaysNotify(int always);
    void SetACNetwork(int network);

    KxSCalcThread& GetWorker(int index) const { return *m_workers.at(static_cast<size_t>(index)); }

private:
    KxComponentList m_components;
    std::array<std::unique_ptr<KxSCalcThread>, kWorkerCount> m_workers;
    std::mutex m_pauseMutex;
    int m_pauses = 0;
};
