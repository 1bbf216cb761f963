// The command-line tool tells what reading a project noticed without refusing it, one
// "warning: " line each, and goes on.
#include <gtest/gtest.h>

#include <string>

#include "CliSupport.h"
#include "TestSupport.h"

TEST(CliFileWarnings, UnusableNumbersOfAProjectArePrintedAsWarnings) {
    testsupport::TempDir dir;
    const std::string part = testsupport::WriteCubeStl(dir);
    // Saved by an editor that writes a byte-order mark and CR-only line ends, too.
    std::string text = "\xEF\xBB\xBF" + testsupport::DefaultFixtureProject("[object.0]\npath = " + part +
                                                                           "\nposX = nan\n[ejector.0]\nposZ = 1e39\n");
    for (char& c : text)
        if (c == '\n') c = '\r';
    testsupport::WriteTextFile(dir.File("p.tvp"), text);
    const testsupport::CliRun run = testsupport::RunCli("check " + testsupport::Quote(dir.File("p.tvp")));
    EXPECT_NE(("\n" + run.output).find("\nwarning: The project file has 2 numbers that are not finite or out of range; they "
                              "were read as their defaults: [object.0] posX = nan (read as 0), [ejector.0] posZ = "
                              "1e39 (read as 0).\n"),
              std::string::npos)
        << run.output;
    // The fixture named in the first section was found despite the mark before it.
    EXPECT_EQ(run.output.find("fixture"), std::string::npos) << run.output;
}
