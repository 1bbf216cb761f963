// The look at a STEP file's text before the kernel reads it: instances and references counted
// exactly (strings and comments are not text to count), and a file out of all proportion refused
// in a moment with its figures, where the kernel took seconds to hours and gigabytes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/StepReader.h"
#include "import/StepScan.h"

namespace {

// The #1 in the header's file name stands inside a string and must add nothing to the counts
// expected below.
std::string Data(const std::string& instances) {
    return "ISO-10303-21;\nHEADER;\nFILE_NAME('a#1.step','',(''),(''),'','','');\nENDSEC;\nDATA;\n" + instances +
           "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The box alone holds 403 references, none of them dangling, which is where the odd 403 in the
// expected messages further down comes from.
std::string BoxStep() { return testsupport::ReadTextFile(std::string(TESSAVY_SOURCE_DIR) + "/fuzz/corpus/step/box.step"); }

// The box with `extra` instances put before the end of its data section.
std::string BoxWith(const std::string& extra) {
    std::string text = BoxStep();
    // The header section closes with ENDSEC; too, so the search starts at DATA; to find the end of
    // the right section.
    const size_t end = text.find("ENDSEC;", text.find("DATA;"));
    return text.insert(end, extra);
}

}  // namespace

TEST(StepScan, CountsInstancesAndReferencesOutsideStringsAndComments) {
    // In the row of dangling references #1 names 2, 7 and 8 and #2 names 9: four references, of
    // which 7, 8 and 9 have no definition. A number defined twice counts as two entities and one
    // duplicate. In the row cut short, the last #2 has no equals sign, so it is a second reference
    // to an instance that is never defined.
    const struct {
        const char* name;
        std::string text;
        StepTextFigures expected;  // entities, references, dangling, duplicates, numberTooLarge
    } cases[] = {
        {"definitions and references", Data("#1=A(#2,#3);\n#2=B();\n#3 = C(#1);\n"), {3, 3, 0, 0, false}},
        {"a reference before its definition", Data("#10=A(#20);#20=B();"), {2, 1, 0, 0, false}},
        {"dangling references", Data("#1=A(#2,#7,#8);\n#2=B(#9);\n"), {2, 4, 3, 0, false}},
        {"numbers in strings and comments", Data("#1=A('#5 and ''#6''',#2);/* #7= #8 */\n#2=B('/*#9*/');"),
         {2, 1, 0, 0, false}},
        {"blanks around the equals sign", Data("#1\n  =A(#2);\r\n#2\t= B();"), {2, 1, 0, 0, false}},
        {"a reference followed by '=' inside a list is no definition", Data("#1=A(#2 = #3);#2=B();#3=C();"),
         {3, 2, 0, 0, false}},
        {"a number defined twice", Data("#1=A();#1=B();#2=C(#1);"), {3, 1, 0, 1, false}},
        // Refused for the number alone, its references are not looked at.
        {"a number beyond 32 bits", Data("#1=A(#99999999999);"), {1, 1, 0, 0, true}},
        {"a comment before an instance", Data("/* first */ #4=A(#4);"), {1, 1, 0, 0, false}},
        {"a lone hash", Data("#1=A(#,#2);#2=B();"), {2, 1, 0, 0, false}},
        {"text ending inside a number", "DATA;\n#1=A(#2);\n#2", {1, 2, 2, 0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StepTextFigures f = ScanStepText(c.text);
        EXPECT_EQ(f.entities, c.expected.entities);
        EXPECT_EQ(f.references, c.expected.references);
        EXPECT_EQ(f.dangling, c.expected.dangling);
        EXPECT_EQ(f.duplicates, c.expected.duplicates);
        EXPECT_EQ(f.numberTooLarge, c.expected.numberTooLarge);
    }
}

// The figures are passed in directly, so the limits are tried without building huge texts. A
// thousand dangling of 3000 passes, and so do 5000 of 300000, under two per cent. A hundred
// references per instance pass as well, while 1000000 in 37 instances, about 27000 each, do not.
TEST(StepScan, FiguresOutOfProportionAreRefused) {
    const std::string refused = "STEP file refused before reading: ";
    // Ends each refusal except the one for too many instances.
    const std::string damaged = "; the file is damaged or not a model.";
    const struct {
        const char* name;
        StepTextFigures figures;
        std::string problem;
    } cases[] = {
        {"a real model", {17398, 40000, 0, 0, false}, ""},
        {"a few dangling references", {1000, 3000, 1000, 0, false}, ""},
        {"thousands dangling but a small share", {100000, 300000, 5000, 0, false}, ""},
        {"a million dangling", {500036, 1000403, 1000000, 0, false},
         refused + "1000000 of its 1000403 references name instances it does not define" + damaged},
        {"one instance holding a million references", {37, 1000000, 0, 0, false},
         refused + "its 37 instances hold 1000000 references, out of all proportion for a model" + damaged},
        {"a spline with many points", {1000, 100000, 0, 0, false}, ""},
        {"too many instances", {kMaxStepEntities + 1, 0, 0, 0, false},
         refused + "it defines 5000001 instances, more than the 5000000 any model needs."},
        {"a number beyond 32 bits", {1, 1, 1, 0, true}, refused + "an instance number is beyond 2147483647" + damaged},
        {"numbers defined twice", {5000, 5000, 0, 1001, false},
         refused + "1001 instance numbers are defined twice" + damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepFiguresProblem(c.figures).error(), c.problem);
    }
}

TEST(StepScan, DamagedFilesAreRefusedBeforeTheKernelReadsThem) {
    testsupport::TempDir dir;
    std::string dangling, list = "#900000=SET_REPRESENTATION_ITEM((";
    // Each pass defines one instance, from 900000 up, that names two undefined ones, from 5000000
    // and 6000000 up. The ranges never meet, so all 200000 references dangle, and the box's 403
    // bring the total to 200403. The list puts 100000 references, from 2000000 up, into the single
    // instance 900000.
    for (int k = 0; k < 100000; ++k) {
        dangling.append("#").append(std::to_string(900000 + k)).append("=CARTESIAN_POINT('',(#");
        dangling.append(std::to_string(5000000 + k)).append(",#").append(std::to_string(6000000 + k)).append("));\n");
        list.append(k > 0 ? ",#" : "#").append(std::to_string(2000000 + k));
    }
    list += "));\n";
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"dangling references", BoxWith(dangling),
         "STEP file refused before reading: 200000 of its 200403 references name instances it does not define; the "
         "file is damaged or not a model."},
        // The kernel's parser did not finish such a file in ten minutes.
        {"one list of dangling references", BoxWith(list),
         "STEP file refused before reading: 100000 of its 100403 references name instances it does not define; the "
         "file is damaged or not a model."},
        {"the box itself", BoxStep(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("model.step");
        testmeshes::WriteBytes(path, c.text);
        // The file is read in chunks, which cut numbers, strings and comments anywhere; its
        // figures are those of the whole text.
        const StepTextFigures whole = ScanStepText(c.text);
        // A chunk of one byte splits every token there is. Even the largest, 1048576 bytes, cuts
        // the first text, which runs to about 4.9 million bytes.
        for (const std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(4096), std::size_t(1) << 20}) {
            SCOPED_TRACE(chunk);
            const Result<StepTextFigures> figures = ScanStepFile(path, chunk);
            ASSERT_TRUE(figures.ok()) << figures.error();
            EXPECT_EQ(figures->entities, whole.entities);
            EXPECT_EQ(figures->references, whole.references);
            EXPECT_EQ(figures->dangling, whole.dangling);
        }
        // Wall time on a clock that never steps back. The limit covers the whole read, which for
        // the undamaged box includes the kernel's transfer and the meshing.
        const auto start = std::chrono::steady_clock::now();
        const ModelLoadResult result = ReadStepFile(path, ImportOptions{});
        EXPECT_EQ(result.outcome.error(), c.error);
        // Only the undamaged box has an empty message, so it alone must come back with a shape.
        EXPECT_EQ(result.hasShape, c.error.empty());
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    }
}
