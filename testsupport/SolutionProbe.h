// A component of the calculator's list that answers ICalcul only and keeps the last solution vector
// the fluid worker integrated, so a whole-circuit test can read what the calculator solved.
#pragma once

#include "framework/core/KxVector.h"
#include "testsupport/CalculProbe.h"

#include <mutex>
#include <optional>

namespace circuittest {

class SolutionProbe : public CalculProbe {
public:
    HRESULT Integrate(LONG, DOUBLEARRAY* x, double, LONG*, boolean*) override {
        std::lock_guard lock(m_mutex);
        m_last = KxVector(*x);
        return S_OK;
    }

    std::optional<KxVector> Last() {
        std::lock_guard lock(m_mutex);
        return m_last;
    }

private:
    std::mutex m_mutex;
    std::optional<KxVector> m_last;
};

} // namespace circuittest
