// SVG icons: the exact recolouring, the executable-relative lookup and missing files.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <string>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "widgets/Icons.h"

namespace {

// Follows an icon from its SVG text to drawn pixels: the text replacement, the loading with and
// without recolouring, and the lookup of relative paths. The loading tests write small SVG files
// or use the program's own icons, render them and read pixels back, so they check what is drawn
// and not only what was replaced.
TEST(RecolourSvgText, ReplacesOnlyTheFourExactSpellings) {
    // The hexadecimal and black spellings count only with their double quotes, so "#000" does not
    // match inside "#0000" or "#000000ff". currentColor needs no quotes and also changes inside a
    // style attribute.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"x(<path stroke="currentColor"/>)x", R"x(<path stroke="white"/>)x"},
        {R"x(<path fill="black"/>)x", R"x(<path fill="white"/>)x"},
        {R"x(<path fill="#000000"/>)x", R"x(<path fill="white"/>)x"},
        {R"x(<path fill="#000"/>)x", R"x(<path fill="white"/>)x"},
        {R"x(<g style="stroke:currentColor;fill:none"/>)x", R"x(<g style="stroke:white;fill:none"/>)x"},
        // Other spellings of black keep their colour.
        {R"x(<path fill="rgb(0,0,0)"/>)x", R"x(<path fill="rgb(0,0,0)"/>)x"},
        {R"x(<path fill="#000000ff"/>)x", R"x(<path fill="#000000ff"/>)x"},
        {R"x(<path fill='#000'/>)x", R"x(<path fill='#000'/>)x"},
        {R"x(<path fill="Black"/>)x", R"x(<path fill="Black"/>)x"},
        {R"x(<path style="fill:black"/>)x", R"x(<path style="fill:black"/>)x"},
        {R"x(<path fill="#0000"/>)x", R"x(<path fill="#0000"/>)x"},
        {R"x(<path fill="#7992c5"/>)x", R"x(<path fill="#7992c5"/>)x"},
        // Every occurrence changes.
        {R"x(<a fill="#000"/><b stroke="#000"/><c fill="currentColor" stroke="currentColor"/>)x",
         R"x(<a fill="white"/><b stroke="white"/><c fill="white" stroke="white"/>)x"},
    };
    for (const auto& c : cases) EXPECT_EQ(RecolourSvgText(c.in), c.out) << c.in;
}

// Colour of the bitmap's centre pixel and its alpha.
struct Pixel {
    // Plain ints make a failed check print numbers; unsigned char values would be printed as
    // characters.
    int r, g, b, a;
};
// An image without an alpha channel counts as opaque, 255. For an 18x18 size the pixel read is (9,
// 9).
Pixel Centre(const wxBitmapBundle& bundle, const wxSize& size) {
    const wxImage image = bundle.GetBitmap(size).ConvertToImage();
    const int x = size.x / 2, y = size.y / 2;
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

TEST(LoadSvgIcon, RecolouredIconsDrawWhiteOtherColoursStay) {
    testsupport::TempDir dir;
    const std::string quotedHex = dir.File("hex.svg");
    const std::string rgbBlack = dir.File("rgb.svg");
    testsupport::WriteTextFile(
        quotedHex,
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><rect x="0" y="0" width="24" height="24" fill="#000"/></svg>)x");
    testsupport::WriteTextFile(
        rgbBlack,
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><rect x="0" y="0" width="24" height="24" fill="rgb(0,0,0)"/></svg>)x");
    const wxSize size(18, 18);

    // The square fills the whole view box, so the centre pixel is pure fill colour, away from any
    // smoothed edge.
    const Pixel white = Centre(LoadSvgIcon(quotedHex, size, true), size);
    EXPECT_EQ(white.r, 255);
    EXPECT_EQ(white.g, 255);
    EXPECT_EQ(white.b, 255);
    EXPECT_EQ(white.a, 255);

    // Recolouring is on here too, but this spelling of black is not one that gets replaced.
    const Pixel kept = Centre(LoadSvgIcon(rgbBlack, size, true), size);
    EXPECT_EQ(kept.r, 0);
    EXPECT_EQ(kept.a, 255);

    // The same file as the first check with recolouring off: it stays black, so the white came
    // from the replacement and not from the drawing.
    const Pixel notRecoloured = Centre(LoadSvgIcon(quotedHex, size, false), size);
    EXPECT_EQ(notRecoloured.r, 0);
    EXPECT_EQ(notRecoloured.a, 255);
}

TEST(LoadSvgIcon, ByteOrderMarkIsNotPartOfTheText) {
    testsupport::TempDir dir;
    const std::string path = dir.File("bom.svg");
    testsupport::WriteTextFile(
        path,
        "\xEF\xBB\xBF"
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><rect x="0" y="0" width="24" height="24" fill="black"/></svg>)x");
    // The three marker bytes stand in an ordinary literal because a raw string would not interpret
    // the escapes. They must neither stop the parser nor the recolouring.
    const Pixel p = Centre(LoadSvgIcon(path, wxSize(12, 12), true), wxSize(12, 12));
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.a, 255);
}

TEST(LoadSvgIcon, EveryIconOfTheInterfaceIsFoundFromAnotherWorkingDirectory) {
    testsupport::TempDir elsewhere;
    const wxString before = wxGetCwd();
    // The temporary folder has no res folder, so a lookup relative to the working directory would
    // find nothing.
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path().string()));
    const char* icons[] = {"res/icons/arrows-move.svg",    "res/icons/rotate-2.svg",      "res/icons/resize.svg",
                           "res/icons/focus-centered.svg", "res/icons/pattern.svg",       "res/icons/align-face.svg",
                           "res/icons/align-midplane.svg", "res/icons/chevron-right.svg", "res/icons/chevron-down.svg"};
    for (const char* icon : icons) {
        const wxBitmapBundle bundle = LoadToolIcon(icon);
        ASSERT_TRUE(bundle.IsOk()) << icon;
        EXPECT_EQ(bundle.GetDefaultSize(), wxSize(18, 18)) << icon;
        // A stroke drawing: some pixels are opaque white, some transparent.
        const wxImage image = bundle.GetBitmap(wxSize(18, 18)).ConvertToImage();
        ASSERT_TRUE(image.HasAlpha()) << icon;
        int opaqueWhite = 0, transparent = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                if (image.GetAlpha(x, y) == 0) ++transparent;
                // The alpha limit of 200 allows for smoothed edges, where a thin stroke may not
                // reach full opacity.
                if (image.GetAlpha(x, y) > 200 && image.GetRed(x, y) == 255 && image.GetBlue(x, y) == 255)
                    ++opaqueWhite;
            }
        // Both limits are low against the 324 pixels of an 18x18 icon; they rule out a blank image
        // and a filled square without fixing the drawing.
        EXPECT_GT(opaqueWhite, 5) << icon;
        EXPECT_GT(transparent, 50) << icon;
    }
    const wxBitmapBundle logo = LoadSvgIcon("res/logos/logo-icon-nobackground.svg", wxSize(32, 32), false);
    EXPECT_TRUE(logo.IsOk());
    // The working directory belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    wxSetWorkingDirectory(before);
}

TEST(LoadSvgIcon, EmptyOrMissingPathGivesAnEmptyBundle) {
    testsupport::TempDir dir;
    // Failure shows as a bundle that is not Ok, so callers test IsOk rather than catch an
    // exception.
    EXPECT_FALSE(LoadSvgIcon("", wxSize(18, 18), true).IsOk());
    EXPECT_FALSE(LoadSvgIcon("res/icons/no-such-icon.svg", wxSize(18, 18), true).IsOk());
    EXPECT_FALSE(LoadSvgIcon(dir.File("absent.svg"), wxSize(18, 18), false).IsOk());
    EXPECT_FALSE(LoadSvgIcon(dir.Path().string(), wxSize(18, 18), false).IsOk()) << "a folder is not an icon";
}

TEST(ResolveResourcePath, RelativePathsStartAtTheExecutablesFolder) {
    // The expected folder is fixed when the test is compiled, so this holds only while the test
    // executable runs from that folder. Absolute and empty paths come back unchanged.
    EXPECT_EQ(ResolveResourcePath("res/icons/resize.svg"), std::string(TESSAVY_BIN_DIR) + "/res/icons/resize.svg");
    EXPECT_EQ(ResolveResourcePath("/abs/icon.svg"), "/abs/icon.svg");
    EXPECT_EQ(ResolveResourcePath(""), "");
}

}  // namespace
