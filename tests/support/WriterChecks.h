#pragma once
// Checks shared by the tests of the record writers (the classes whose GenerateSQL answers
// "0" or "code - message" and leaves the statement in zReturnSQL).
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

// One row of a table of cases: a change made to a writer that was accepted, and what
// GenerateSQL answers after it.
template <class Writer>
struct WriterCase {
    const char* name;
    std::function<void(Writer&)> change;
    const char* expected;
};

enum class OnRefusal { KeepsStatement, EmptiesStatement };

// The writer, accepted as it stands, refuses once changed: the answer, the code and message
// fields behind it, and the statement it holds afterwards (the one made before, or none).
template <class Writer, class Change>
void expectRefused(Writer& writer, const Change& change, const std::string& expected,
                   OnRefusal statement = OnRefusal::KeepsStatement) {
    ASSERT_EQ(writer.GenerateSQL(), "0");
    std::string earlier = statement == OnRefusal::KeepsStatement ? writer.zReturnSQL : "";
    change(writer);
    EXPECT_EQ(writer.GenerateSQL(), expected);
    EXPECT_EQ(writer.zErrorCode + " - " + writer.zErrorMessage, expected);
    EXPECT_EQ(writer.zReturnSQL, earlier);
}

}  // namespace testsupport
