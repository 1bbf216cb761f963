// The [mould] section of a project file: material, shrinkage, cavity pressure and the custom
// density, read with the same leniency as the other sections.
#include <gtest/gtest.h>

#include <string>

#include "project/ProjectFile.h"

// A value that cannot be read as a finite number falls back to its default (shrinkage 0, pressure
// 40, density 1), while a readable one outside its range is clamped to the nearest bound:
// shrinkage 12 becomes 10, pressure 1e9 becomes 400 and density 0 becomes 0.01. Trailing text
// after a number is dropped, so 1.25mm reads as 1.25.
TEST(MouldSection, ReaderFallsBackAndClamps) {
    struct Case {
        const char* section;  // text after "[mould]\n"; null: no section at all
        const char* material;
        float shrinkage, pressure, density;
    };
    // An explicit shrinkage beats the material's own value in either order of the two lines: 0.7
    // survives a material line that follows it. An unknown material name reads as Custom and
    // leaves the given shrinkage alone.
    const Case cases[] = {
        {nullptr, "Custom", 0.0f, 40.0f, 1.0f},
        {"", "Custom", 0.0f, 40.0f, 1.0f},
        {"material = PP\n", "PP", 1.5f, 40.0f, 1.0f},  // the material fills a missing shrinkage
        {"material = HDPE\n", "HDPE", 2.5f, 40.0f, 1.0f},
        {"material = PP\nshrinkage = 0.7\n", "PP", 0.7f, 40.0f, 1.0f},
        {"shrinkage = 0.7\nmaterial = POM\n", "POM", 0.7f, 40.0f, 1.0f},
        {"material = Unobtainium\nshrinkage = 3\n", "Custom", 3.0f, 40.0f, 1.0f},
        {"shrinkage = 12\n", "Custom", 10.0f, 40.0f, 1.0f},
        {"shrinkage = -1\n", "Custom", 0.0f, 40.0f, 1.0f},
        {"shrinkage = abc\n", "Custom", 0.0f, 40.0f, 1.0f},
        {"shrinkage = nan\n", "Custom", 0.0f, 40.0f, 1.0f},
        {"shrinkage = 1.25mm\n", "Custom", 1.25f, 40.0f, 1.0f},
        {"cavityPressure = 55.5\n", "Custom", 0.0f, 55.5f, 1.0f},
        {"cavityPressure = junk\n", "Custom", 0.0f, 40.0f, 1.0f},
        {"cavityPressure = -3\n", "Custom", 0.0f, 0.0f, 1.0f},
        {"cavityPressure = 1e9\n", "Custom", 0.0f, 400.0f, 1.0f},
        {"density = 1.3\n", "Custom", 0.0f, 40.0f, 1.3f},
        {"density = 0\n", "Custom", 0.0f, 40.0f, 0.01f},
        {"density = inf\n", "Custom", 0.0f, 40.0f, 1.0f},
        {"shrinkage 3\n= 4\n", "Custom", 0.0f, 40.0f, 1.0f},  // malformed lines are passed over
    };
    for (const Case& c : cases) {
        std::string text = "[project]\nversion = 2\n\n[parameters]\nsprueDiameter = 6\n";
        // Null and "" are different inputs: null leaves the header out, "" writes a header with no
        // keys. Both must give the defaults.
        if (c.section) text += std::string("\n[mould]\n") + c.section;
        text += "\n[object.0]\npath = /a.stl\nposX = 3\n";
        const ProjectData data = ParseProjectText(text, "/");
        SCOPED_TRACE(c.section ? c.section : "(none)");
        EXPECT_EQ(data.mould.material, c.material);
        EXPECT_FLOAT_EQ(data.mould.shrinkage, c.shrinkage);
        EXPECT_FLOAT_EQ(data.mould.cavityPressure, c.pressure);
        EXPECT_FLOAT_EQ(data.mould.customDensity, c.density);
        // The section does not disturb its neighbours.
        EXPECT_FLOAT_EQ(data.parameters.sprueDiameter, 6.0f);
        ASSERT_EQ(data.objects.size(), 1u);
        EXPECT_FLOAT_EQ(data.objects[0].placement.posX, 3.0f);
    }
}

// The POM row stores a shrinkage of 0. It must come back as 0, which works only if the writer puts
// the key in the file, because a missing shrinkage would be filled from the material.
TEST(MouldSection, WrittenAfterParametersAndReadBack) {
    struct Case {
        const char* material;
        float shrinkage, pressure, density;
    };
    const Case cases[] = {{"ABS", 0.5f, 40.0f, 1.0f}, {"Custom", 3.75f, 62.5f, 1.37f}, {"POM", 0.0f, 0.0f, 2.0f}};
    for (const Case& c : cases) {
        ProjectData p;
        p.mould.material = c.material;
        p.mould.shrinkage = c.shrinkage;
        p.mould.cavityPressure = c.pressure;
        p.mould.customDensity = c.density;
        const std::string text = ProjectText(p, "/");
        // The pattern also pins material as the first key under the header. Had [parameters] been
        // missing, find would return npos, the largest size_t, and the order check would fail too.
        const size_t parameters = text.find("[parameters]"), mould = text.find("\n[mould]\nmaterial = ");
        ASSERT_NE(mould, std::string::npos) << text;
        EXPECT_LT(parameters, mould);
        const ProjectData back = ParseProjectText(text, "/");
        EXPECT_EQ(back.mould.material, c.material);
        EXPECT_FLOAT_EQ(back.mould.shrinkage, c.shrinkage);
        EXPECT_FLOAT_EQ(back.mould.cavityPressure, c.pressure);
        EXPECT_FLOAT_EQ(back.mould.customDensity, c.density);
    }
}
