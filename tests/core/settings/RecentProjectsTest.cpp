// The Open Recent list: newest first, no repeats, at most eight, kept across reads of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "settings/RecentProjects.h"
#include "settings/Settings.h"

namespace {

TEST(RecentProjects, NewestFirstWithoutRepeatsAndAtMostEight) {
    testsupport::ScopedSettingsFolder folder;
    struct Case {
        const char* add;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"/p/a.tvp", {"/p/a.tvp"}},
        {"/p/b.tvp", {"/p/b.tvp", "/p/a.tvp"}},
        {"/p/a.tvp", {"/p/a.tvp", "/p/b.tvp"}},  // opened again: moves to the top, once
        {"/p/c.tvp", {"/p/c.tvp", "/p/a.tvp", "/p/b.tvp"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddRecentProject(c.add).error(), "");
        EXPECT_EQ(GetRecentProjects(), c.expected) << "after adding " << c.add;
    }
    for (int i = 0; i < 10; ++i) AddRecentProject("/q/" + std::to_string(i) + ".tvp");
    const std::vector<std::string> list = GetRecentProjects();
    ASSERT_EQ(list.size(), kRecentProjectCount);
    EXPECT_EQ(list.front(), "/q/9.tvp");
    EXPECT_EQ(list.back(), "/q/2.tvp");
    // The other settings stay.
    SetLastFixture("/f/x.fixture");
    RemoveRecentProject("/q/5.tvp");
    EXPECT_EQ(GetRecentProjects().size(), kRecentProjectCount - 1);
    EXPECT_EQ(GetLastFixture(), "/f/x.fixture");
}

}  // namespace
