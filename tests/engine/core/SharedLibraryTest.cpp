// Libraries opened while the game runs: a function found by name works, and
// what can't be found is named in the error.
#include <gtest/gtest.h>

#include "engine/core/SharedLibrary.h"

using namespace engine;

TEST(SharedLibraryTest, BindsFunctionsAndNamesWhatIsMissing) {
    SharedLibrary missing({"libzintaro-no-such-library.so.9", "libzintaro-nor-this.so"});
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("libzintaro-no-such-library.so.9, libzintaro-nor-this.so"), std::string::npos)
        << missing.error();
    double (*cosine)(double) = nullptr;
    EXPECT_FALSE(missing.Bind(cosine, "cos"));

    // The second name opens when the first does not.
    SharedLibrary math({"libzintaro-no-such-library.so.9", "libm.so.6"});
    ASSERT_TRUE(math.ok()) << math.error();
    ASSERT_TRUE(math.Bind(cosine, "cos"));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(math.error().empty());
    void (*nothing)() = nullptr;
    EXPECT_FALSE(math.Bind(nothing, "zintaro_no_such_function"));
    EXPECT_NE(math.error().find("zintaro_no_such_function"), std::string::npos) << math.error();
}
