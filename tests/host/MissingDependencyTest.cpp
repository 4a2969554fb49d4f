/*
 * Checks that a missing dependency is a test failure when the environment asks for it, and which
 * values of the variable count as asking.
 */
#include "tests/support/MissingDependency.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    // The optional keeps a variable that was absent apart from one that was empty: the first is
    // unset again, the second set back to "".
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Not copied, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(MissingDependencyTest, InTheTestCommandAMissingDependencyFailsTheTest) {
    ScopedVariable required("KAV_TEST_REQUIRE_DEPENDENCIES", "1");
    EXPECT_NONFATAL_FAILURE([] { KAV_MISSING_DEPENDENCY() << "no font at /nowhere.ttf"; }(),
                            "missing dependency (scripts/install-deps.sh installs it): no font at "
                            "/nowhere.ttf");
}

TEST(MissingDependencyTest, OnlyASetVariableOtherThanZeroAsksForEveryDependency) {
    for (const auto& [value, required] : {std::pair{"1", true}, std::pair{"yes", true},
                                          std::pair{"0", false}, std::pair{"", false}}) {
        SCOPED_TRACE(value);
        ScopedVariable variable("KAV_TEST_REQUIRE_DEPENDENCIES", value);
        EXPECT_EQ(kavtest::DependenciesRequired(), required);
    }
}

}  // namespace
