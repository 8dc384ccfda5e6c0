// The GL window tests' environment: the program's own preparation, then the application on the X
// server DISPLAY names, which quor_add_test's OWN_DISPLAY makes one of the test's own (the tests press
// keys, move the pointer and need their window active, which other tests' windows on a shared server
// would take away).
#pragma once

#include "testsupport/TestEnvironment.h"
#include "workbench/views/KxOpenGLRC.h"

#include <string>

inline ::testing::Environment* AddGLWindowEnvironment(std::string program) {
    return quortest::AddEnvironment(
        quortest::EnvironmentOptions(std::move(program)).On(quortest::Platform::Display).Before([] {
            KxOpenGLRC::PrepareProgram(FALSE);
        }));
}
