// Reading the Move, Rotate and Scale dialog fields and applying them to the selected parts;
// Center.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "scene/ObjectTransforms.h"

namespace {

// Part i stands at x = 10 * (i + 1), y = 5, z = -2 * i. No two parts share an x, so a change
// applied to the wrong part shows up.
std::vector<ModelObject> Parts(int n) {
    std::vector<ModelObject> parts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        parts[static_cast<size_t>(i)].placement.posX = 10.0f * static_cast<float>(i + 1);
        parts[static_cast<size_t>(i)].placement.posY = 5.0f;
        parts[static_cast<size_t>(i)].placement.posZ = -2.0f * static_cast<float>(i);
    }
    return parts;
}

TEST(DialogFields, NumbersAndTextThatIsNotANumber) {
    struct Case {
        const char* text;
        bool parses;
        float value;
    };
    // The whole text has to be one finite number that fits a float, with blanks allowed on either
    // side. "12abc" is refused instead of read as 12, and 1e39 is refused because a float ends
    // near 3.4e38.
    const Case cases[] = {
        {"12.5", true, 12.5f}, {"-3", true, -3.0f}, {"+4", true, 4.0f}, {"  7", true, 7.0f},
        {"1e2", true, 100.0f}, {".5", true, 0.5f},  {"abc", false, 0},  {"12abc", false, 0},
        {"", false, 0},        {"1,5", false, 0},   {"inf", false, 0},  {"nan", false, 0},
        {"1e39", false, 0},    {"7 ", true, 7.0f},  {"--1", false, 0},  {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        // A marker value: text that does not parse has to leave the output untouched, so callers
        // can keep a default in it.
        float value = -99.0f;
        EXPECT_EQ(ParseDialogNumber(c.text, value), c.parses) << c.text;
        if (c.parses)
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        else
            EXPECT_FLOAT_EQ(value, -99.0f) << c.text;
    }
}

TEST(DialogFields, NumbersReadTheSameUnderACommaLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string previous = old ? old : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    float value = 0.0f;
    // Under this locale C functions such as strtof expect a comma and would stop after the 2. The
    // checks are EXPECT, not ASSERT, so that a failure still reaches the restore below.
    EXPECT_TRUE(ParseDialogNumber("2.5", value));
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_FALSE(ParseDialogNumber("2,5", value));
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(DialogFields, CountsArePositiveWholeNumbersOrTheFallback) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"6", 6},          {" 3", 3},
                 {"+2", 2},         {"0", 4},
                 {"-5", 4},         {"abc", 4},
                 {"3.5", 4},        {"", 4},
                 {"7x", 4},         {"2147483647", 2147483647},
                 {"2147483648", 4}, {"99999999999999999999", 4}};
    // The fallback is 4. Fractions are not cut down to whole numbers, and 2147483648, one above
    // the largest 32-bit int, gives the fallback instead of wrapping to a negative count.
    for (const auto& c : cases) EXPECT_EQ(ParseDialogCount(c.text, 4), c.expected) << c.text;
}

// Each field falls back on its own to the value that changes nothing: 0 for a move or an angle, 1
// for a scale. One unreadable field does not discard the others.
TEST(TransformDialogs, FieldsThatAreNotNumbersMoveNothingAndKeepTheScale) {
    const Vec3 move = ParseTranslation("10", "up", "-2.5");
    EXPECT_FLOAT_EQ(move.x, 10.0f);
    EXPECT_FLOAT_EQ(move.y, 0.0f);
    EXPECT_FLOAT_EQ(move.z, -2.5f);
    const Vec3 turn = ParseRotation("x", "45", "");
    EXPECT_FLOAT_EQ(turn.x, 0.0f);
    EXPECT_FLOAT_EQ(turn.y, 45.0f);
    EXPECT_FLOAT_EQ(turn.z, 0.0f);
    EXPECT_FLOAT_EQ(ParseScaleFactor("double"), 1.0f);
    EXPECT_FLOAT_EQ(ParseScaleFactor("2.0"), 2.0f);

    std::vector<ModelObject> parts = Parts(1);
    parts[0].placement.scale = 1.5f;
    // The factor falls back to 1, so 1.5 stays 1.5; a fallback of 0 would shrink the part to the
    // smallest scale.
    ScaleSelection(parts, {0}, ParseScaleFactor("double"));
    EXPECT_FLOAT_EQ(parts[0].placement.scale, 1.5f);
    TranslateSelection(parts, {0}, ParseTranslation("zz", "zz", "zz"));
    EXPECT_FLOAT_EQ(parts[0].placement.posX, 10.0f);
    EXPECT_FLOAT_EQ(parts[0].placement.posY, 5.0f);
    EXPECT_FLOAT_EQ(parts[0].placement.posZ, 0.0f);
}

TEST(TransformTools, MoveRotateAndScaleEverySelectedPartOnce) {
    std::vector<ModelObject> parts = Parts(3);
    // Part 1 is listed twice and 7 is no part: each valid part changes once.
    const std::vector<int> selection{2, 1, 7, 1, -1};
    // The result lists the changed parts in selection order, each at its first mention, without
    // the indices that match no part.
    EXPECT_EQ(TranslateSelection(parts, selection, {1, 2, 3}), (std::vector<int>{2, 1}));
    // Part 1 started at x = 20; applying its second listing too would give 22.
    EXPECT_FLOAT_EQ(parts[1].placement.posX, 21.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.posY, 7.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.posZ, 1.0f);
    EXPECT_FLOAT_EQ(parts[2].placement.posX, 31.0f);
    EXPECT_FLOAT_EQ(parts[0].placement.posX, 10.0f);  // not selected

    // The x, y and z angles go to pitch, yaw and roll in that order.
    RotateSelection(parts, selection, {10, 20, 30});
    EXPECT_FLOAT_EQ(parts[1].placement.pitch, 10.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.yaw, 20.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.roll, 30.0f);
    EXPECT_FLOAT_EQ(parts[0].placement.yaw, 0.0f);

    // Mirroring is a flag apart from the scale, so scaling must neither clear it nor turn the
    // scale negative.
    parts[1].placement.mirrorX = true;
    ScaleSelection(parts, selection, 2.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.scale, 2.0f);
    EXPECT_TRUE(parts[1].placement.mirrorX);
    EXPECT_FLOAT_EQ(parts[0].placement.scale, 1.0f);
}

TEST(TransformTools, RotationAnglesAddUpWithoutWrapping) {
    std::vector<ModelObject> parts = Parts(1);
    RotateSelection(parts, {0}, ParseRotation("90", "0", "0"));
    RotateSelection(parts, {0}, ParseRotation("90", "0", "0"));
    EXPECT_FLOAT_EQ(parts[0].placement.pitch, 180.0f);
    RotateSelection(parts, {0}, {0, 300, 0});
    RotateSelection(parts, {0}, {0, 300, 0});
    // 300 + 300 stays 600 and is not brought back to 240.
    EXPECT_FLOAT_EQ(parts[0].placement.yaw, 600.0f);
}

TEST(TransformTools, ScaleNeverDropsBelowOneThousandth) {
    const struct {
        float start, factor, expected;
    } cases[] = {{1.0f, 0.0f, 0.001f},   {1.0f, -2.0f, 0.001f}, {2.0f, 0.5f, 1.0f},   {0.01f, 0.05f, 0.001f},
                 {0.5f, 0.004f, 0.002f}, {1.0f, 1e-9f, 0.001f}, {1e30f, 1e20f, 1e30f}};  // a product beyond the float
                                                                                         // range keeps the scale
    for (const auto& c : cases) {
        std::vector<ModelObject> parts = Parts(1);
        parts[0].placement.scale = c.start;
        // The limit applies to the product, not to the factor: 0.5 x 0.004 gives 0.002 and stands,
        // while 0.01 x 0.05 gives 0.0005 and is raised to 0.001. A negative factor ends at the
        // limit too and does not mirror the part.
        ScaleSelection(parts, {0}, c.factor);
        EXPECT_FLOAT_EQ(parts[0].placement.scale, c.expected) << c.start << " x " << c.factor;
    }
}

TEST(TransformTools, AnEmptySelectionChangesNothing) {
    std::vector<ModelObject> parts = Parts(2);
    EXPECT_TRUE(TranslateSelection(parts, {}, {5, 5, 5}).empty());
    EXPECT_TRUE(RotateSelection(parts, {}, {5, 5, 5}).empty());
    // Index 9 matches neither of the two parts, so this selection counts as empty.
    EXPECT_TRUE(ScaleSelection(parts, {9}, 3.0f).empty());
    EXPECT_TRUE(CenterSelection(parts, {}).empty());
    EXPECT_FLOAT_EQ(parts[0].placement.posX, 10.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.posX, 20.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.scale, 1.0f);
    EXPECT_FLOAT_EQ(parts[1].placement.yaw, 0.0f);
}

TEST(TransformTools, CenterMovesTheGroupMeanToTheOriginHeightIncluded) {
    std::vector<ModelObject> one = Parts(2);
    // The mean of a single part is its own position, so it lands exactly on the origin.
    EXPECT_EQ(CenterSelection(one, {1}), (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(one[1].placement.posX, 0.0f);
    EXPECT_FLOAT_EQ(one[1].placement.posY, 0.0f);
    EXPECT_FLOAT_EQ(one[1].placement.posZ, 0.0f);
    EXPECT_FLOAT_EQ(one[0].placement.posX, 10.0f);

    std::vector<ModelObject> group = Parts(3);  // x 10, 20, 30; y 5; z 0, -2, -4
    // Part 2 is listed twice but counts once in the mean: x is (10 + 30) / 2 = 20 and z is (0 - 4)
    // / 2 = -2, which puts the parts at x -10 and 10 and z 2 and -2. Counted twice, the x mean
    // would be about 23.3. The distance between the parts is kept.
    CenterSelection(group, {0, 2, 2});
    EXPECT_FLOAT_EQ(group[0].placement.posX, -10.0f);
    EXPECT_FLOAT_EQ(group[2].placement.posX, 10.0f);
    EXPECT_FLOAT_EQ(group[0].placement.posY, 0.0f);
    EXPECT_FLOAT_EQ(group[0].placement.posZ, 2.0f);
    EXPECT_FLOAT_EQ(group[2].placement.posZ, -2.0f);
    EXPECT_FLOAT_EQ(group[1].placement.posX, 20.0f);  // not selected
}

}  // namespace
