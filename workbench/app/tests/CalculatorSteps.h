// The probe the bench tests add at the end of the calculator's list: it counts the cycles the fluid
// and the discrete-control workers take and the simulated time the fluid worker integrates, and runs
// the test's watch at every fluid step, on the worker's thread, after every component has stepped.
#pragma once

#include "framework/core/KxProtocol.h"
#include "testsupport/CalculProbe.h"

#include <functional>
#include <mutex>

namespace benchtest {

class CalculatorSteps final : public circuittest::CalculProbe, public ICalculDCom {
public:
    struct Taken {
        long fluid = 0;
        long control = 0;
        // Milliseconds.
        double simulated = 0.0;
    };

    Taken Count() const {
        std::lock_guard lock(m_mutex);
        return m_taken;
    }
    // The watch runs at every fluid step from now on, until another replaces it; none with an empty
    // one. It may call the components: they guard their own data.
    void Watch(std::function<void()> watch) {
        std::lock_guard lock(m_mutex);
        m_watch = std::move(watch);
    }
    // The watch that runs now.
    std::function<void()> Watching() const {
        std::lock_guard lock(m_mutex);
        return m_watch;
    }

    IUnknown* Identity() { return static_cast<ICalcul*>(this); }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_ICalculDCom) return CalculProbe::QueryInterface(iid, object);
        *object = static_cast<ICalculDCom*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return CalculProbe::AddRef(); }
    ULONG Release() override { return CalculProbe::Release(); }

    HRESULT Integrate(LONG domain, DOUBLEARRAY*, double dt, LONG*, boolean*) override {
        if (domain != kxFluidDomain) return S_OK;
        std::lock_guard lock(m_mutex);
        ++m_taken.fluid;
        m_taken.simulated += dt;
        if (m_watch) m_watch();
        return S_OK;
    }
    HRESULT CollectChanges(LONG code, LONG*, boolean*) override {
        if (code != kxDiscreteControlCode) return S_OK;
        std::lock_guard lock(m_mutex);
        ++m_taken.control;
        return S_OK;
    }
    HRESULT GetStepRequest(DCOMSTEP*) override { return S_OK; }
    HRESULT SetStepState(DCOMSTEP*) override { return S_OK; }
    HRESULT Iterate(LONG*) override { return S_OK; }
    HRESULT SetModified(LONG, LONG) override { return S_OK; }

private:
    mutable std::mutex m_mutex;
    Taken m_taken;
    std::function<void()> m_watch;
};

} // namespace benchtest
