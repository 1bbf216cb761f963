// `tessavy-cli check` warns of steel the parting plane would cut loose before anyone generates, and
// `arrange` seats the part where the warning goes away.
#include <gtest/gtest.h>

#include <string>

#include "CliSupport.h"
#include "PartingFixtures.h"
#include "TestSupport.h"
#include "mould/StlExport.h"

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::RunCli;

// The same box is checked at three heights, then arranged from the one that warns, so both the
// warning and its suggested cure are tested.
TEST(CliCheck, WarnsOfLooseSteelUntilArrangeSeatsThePart) {
    testsupport::TempDir dir;
    const partingfixture::Part box = partingfixture::OpenPart(partingfixture::Shape::Box, false);
    ASSERT_TRUE(WriteStlFile(box.solid, dir.File("box.stl")).ok());
    // The whole sentence is matched, including the object's number, its file name and the height
    // to move it to, so a change to the wording or the seating height shows here.
    const std::string warning =
        "warning: The parting plane cuts object 1 (box.stl) below its rim, so the steel inside it would come loose "
        "from half B; seat it on the parting plane with Arrange or move it to y = -2.98.\n";
    // posY is kept as text because it is pasted into the project file as it stands.
    struct Case {
        const char* name;
        const char* posY;
        bool warns;
    };
    const Case cases[] = {{"cut at mid-height", "-10", true}, {"seated at its floor", "-3", false},
                          {"on its base", "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteTextFile(dir.File("p.tvp"), testsupport::DefaultFixtureProject(
                                                          "\n[object.0]\npath = " + dir.File("box.stl") +
                                                          "\nposY = " + c.posY + "\n"));
        const CliRun run = RunCli("check " + Quote(dir.File("p.tvp")));
        // The warning is advice: the check must exit 0 with it or without it.
        EXPECT_EQ(run.status, 0) << run.output;
        // Comparing the search result with the flag tests both ways: the warning must appear in
        // the first case and be missing from the other two.
        EXPECT_EQ(run.output.find(warning) != std::string::npos, c.warns) << run.output;
    }
    // Arranged, the part from mid-height is seated and the check is clean.
    testsupport::WriteTextFile(dir.File("p.tvp"), testsupport::DefaultFixtureProject(
                                                      "\n[object.0]\npath = " + dir.File("box.stl") + "\nposY = -10\n"));
    // The arranged project goes to a file of its own, and the check below reads that one.
    const CliRun arranged = RunCli("arrange " + Quote(dir.File("p.tvp")) + " --out " + Quote(dir.File("a.tvp")));
    ASSERT_EQ(arranged.status, 0) << arranged.output;
    const CliRun check = RunCli("check " + Quote(dir.File("a.tvp")));
    EXPECT_EQ(check.status, 0) << check.output;
    // Any warning at all fails here, not just the one about loose steel.
    EXPECT_EQ(check.output.find("warning"), std::string::npos) << check.output;
}

// The opening starts out sideways to the pull, so moving the part alone could not clear the
// undercut; it has to be turned first.
TEST(CliArrange, OrientTurnsAPartLyingOnItsSideBeforeArranging) {
    testsupport::TempDir dir;
    const partingfixture::Part box = partingfixture::OpenPart(partingfixture::Shape::Box, false);
    ASSERT_TRUE(WriteStlFile(box.solid, dir.File("box.stl")).ok());
    // On its side, the opening towards +X.
    testsupport::WriteTextFile(dir.File("p.tvp"), testsupport::DefaultFixtureProject(
                                                      "\n[object.0]\npath = " + dir.File("box.stl") + "\nroll = -90\n"));
    const CliRun run =
        RunCli("arrange " + Quote(dir.File("p.tvp")) + " --orient --out " + Quote(dir.File("a.tvp")));
    ASSERT_EQ(run.status, 0) << run.output;
    // The output must begin with these two lines in this order, which shows the turning was done
    // before the arranging.
    EXPECT_EQ(run.output.rfind("orient: Oriented 1 part\narrange: Arranged 1 part\n", 0), 0u) << run.output;
    const CliRun check = RunCli("check " + Quote(dir.File("a.tvp")));
    // Zero undercut area shows that the part was turned to a way up that frees it, not merely
    // turned.
    EXPECT_NE(check.output.find("area_undercut: 0.000\n"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("warning"), std::string::npos) << check.output;
}
