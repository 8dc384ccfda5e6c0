// Shared by the knob's widget tests: the run's application, on Qt's offscreen platform unless the
// environment names another.
#pragma once

#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace knobtest {
inline ::testing::Environment* const g_qtEnvironment = quortest::AddEnvironment(
    quortest::EnvironmentOptions("knob_test").On(quortest::Platform::OffscreenUnlessSet));
} // namespace knobtest
