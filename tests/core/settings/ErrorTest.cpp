// The core's one error type: success and failure of a Status and a Result, the message kept byte
// for byte, and values that only move.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "settings/Error.h"

TEST(Error, StatusSaysWhetherItFailedAndKeepsTheMessage) {
    const Status fine;
    EXPECT_TRUE(fine.ok());
    EXPECT_EQ(fine.error(), "");

    // A failure is a failure even when its text is empty; the text comes back unchanged.
    struct Case {
        std::string message;
    };
    for (const Case& c : {Case{"Could not open file: /a/b c.fixture"}, Case{""}, Case{std::string("x\0y\n", 4)}}) {
        const Status failed = Error{c.message};
        EXPECT_FALSE(failed.ok()) << c.message;
        EXPECT_EQ(failed.error(), c.message);
    }
}

TEST(Error, StatusFromReasonFailsOnlyOnAText) {
    EXPECT_TRUE(StatusFromReason("").ok());
    const Status failed = StatusFromReason("No space left on device");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "No space left on device");
}

TEST(Error, ResultHoldsEitherTheValueOrTheMessage) {
    Result<std::string> value = std::string("Could not open file: x");  // a value that reads like a message
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value.value(), "Could not open file: x");
    EXPECT_EQ(value.error(), "");
    EXPECT_TRUE(value.status().ok());

    const Result<std::string> failed = Error{"Could not open file: x"};
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "Could not open file: x");
    EXPECT_FALSE(failed.status().ok());
    EXPECT_EQ(failed.status().error(), "Could not open file: x");
}

TEST(Error, AResultOfAMoveOnlyValueHandsItOver) {
    Result<std::unique_ptr<int>> r = std::make_unique<int>(7);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r.value(), 7);
    std::unique_ptr<int> taken = std::move(r).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);

    struct Point {
        int x = 0;
    };
    Result<Point> p = Point{3};
    p->x += 1;
    EXPECT_EQ(p.value().x, 4);
}
