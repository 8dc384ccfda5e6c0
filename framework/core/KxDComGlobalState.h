// The step parameters of the discrete-control solver, agreed between the calculator and the
// components at every discrete-control cycle. count and mode are read and written directly.
#pragma once

#include "framework/core/ComRecords.h"

class KxDComGlobalState {
public:
    double GetStep() const { return m_step; }
    void SetStep(double step) { m_step = step; }
    double GetBaseStep() const { return m_baseStep; }
    void SetBaseStep(double baseStep) { m_baseStep = baseStep; }
    double GetSpan() const { return m_span; }
    void SetSpan(double span) { m_span = span; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    int GetOption() const { return m_option; }
    void SetOption(int option) { m_option = option; }

    // Fields in the record's order: step, base step, span, level, count, option, mode.
    void ToRecord(DCOMSTEP* record) const;

    int count = 60;
    int mode = 0;

private:
    double m_step = 0.01;
    double m_baseStep = 0.01;
    double m_span = 100.0;
    int m_level = 50;
    int m_option = 0;
};
