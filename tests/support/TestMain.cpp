// The main of every test executable (the test CMake links GoogleTest without
// its own main).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (zintaro::test::ExitLeakCheckSkipped()) {
        std::fflush(nullptr);
        _exit(result);  // past the exit handlers, the sanitizer's leak check among them
    }
    return result;
}
