// The GL window tests' environment: a virtual X server of the test program's own (the tests press
// keys, move the pointer and need their window active, which other tests' windows on a shared server
// would take away), the program's own preparation, then the application. Without Xvfb the display
// given stays.
#pragma once

#include "testsupport/TestEnvironment.h"
#include "workbench/views/KxOpenGLRC.h"

#include <string>

inline ::testing::Environment* AddOwnDisplayEnvironment(std::string program) {
    return quortest::AddEnvironment(
        quortest::EnvironmentOptions(std::move(program)).On(quortest::Platform::OwnDisplay).Before([] {
            KxOpenGLRC::PrepareProgram(FALSE);
        }));
}
