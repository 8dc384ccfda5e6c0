#include "workbench/views/KxOpenGLRC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Mesa's software rasteriser gets the thread count that pays for a view's size, whether or not
// hardware acceleration is asked for (without a GPU Mesa draws in software either way); a count the
// user set stays.
TEST(KxPrepareProgramTest, TheSoftwareRasteriserGetsItsThreadCountUnlessTheUserSetOne) {
    struct Case {
        const char* user; // null: not set
        BOOL hardware;
        const char* expected;
    };
    for (const Case& each :
         {Case{nullptr, FALSE, "0"}, Case{nullptr, TRUE, "0"}, Case{"3", FALSE, "3"}, Case{"", TRUE, ""}}) {
        SCOPED_TRACE(std::string("set by the user: ") + (each.user ? each.user : "nothing") +
                     (each.hardware ? ", accelerated" : ", software"));
        if (each.user)
            setenv("LP_NUM_THREADS", each.user, 1);
        else
            unsetenv("LP_NUM_THREADS");
        KxOpenGLRC::PrepareProgram(each.hardware);
        const char* value = std::getenv("LP_NUM_THREADS");
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, each.expected);
    }
}

} // namespace
