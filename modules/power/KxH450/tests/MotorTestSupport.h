// What the motor's model and drawing tests share: the motor inside a real module COM object, so that
// every call reaches it through the interfaces as it does from the workbench and the calculator.
#pragma once

#include "KxH450.h"

#include "framework/core/KxUIntArray.h"
#include "framework/hydraulics/tests/JunctionTestSupport.h"

#include <initializer_list>
#include <vector>

namespace motortest {

struct Motor {
    Motor() : model(new KxH450(nullptr, 1)), component(junctiontest::MakeComponent(model)) {}

    KxH450* model;
    KxCOMObject component;
};

// A solution vector of the values.
inline KxVector X(const std::vector<double>& values) {
    KxVector x;
    x.assign(values.begin(), values.end());
    return x;
}

inline KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

} // namespace motortest
