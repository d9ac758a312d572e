#include "engine/core/LazyLibrary.h"

#include <gtest/gtest.h>

namespace {

// Opened at the first need, by the first name that loads; a library that is not there says so and stays
// unloaded, so a caller can fall back (the sound device plays silently then).
TEST(LazyLibrary, OpensOnFirstNeedByTheFirstNameThatLoads) {
    const struct {
        const char* what;
        std::initializer_list<const char*> names;
        bool loads;
    } cases[] = {
        {"the first name", {"libm.so.6", "libnothing-here.so.9"}, true},
        {"a later name", {"libnothing-here.so.9", "libm.so.6"}, true},
        {"no name", {"libnothing-here.so.9", "libnor-here.so.1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::LazyLibrary lib(c.names, "maths");
        EXPECT_FALSE(lib.IsLoaded()) << "nothing opens before it is needed";
        EXPECT_EQ(lib.Load(), c.loads);
        EXPECT_EQ(lib.IsLoaded(), c.loads);
        EXPECT_EQ(lib.error().empty(), c.loads);
        if (c.loads) {
            auto cosine = reinterpret_cast<double (*)(double)>(lib.Function("cos"));
            ASSERT_NE(cosine, nullptr);
            EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
        }
    }
}

TEST(LazyLibraryDeathTest, AMissingFunctionStopsWithOneLine) {
    eng::LazyLibrary lib({"libm.so.6"}, "maths");
    EXPECT_DEATH(lib.Function("no_such_function_here"), "maths has no no_such_function_here");
    eng::LazyLibrary none({"libnothing-here.so.9"}, "nothing");
    EXPECT_DEATH(none.Function("cos"), "cannot load nothing");
}

}  // namespace
