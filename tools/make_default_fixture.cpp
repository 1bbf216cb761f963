// Generates the fixture shipped beside the executable: two blank mould halves as STEP blocks,
// 120 x 40 x 120 mm, half A on top of the parting plane y = 0 and half B below it, centred in x
// and z, and the fixture file naming them with an axial and a radial injection point.
//
// Usage: make_default_fixture <output folder>
#include <BRepPrimAPI_MakeBox.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "fixture/FixtureFile.h"

namespace fs = std::filesystem;

namespace {

constexpr double kWidth = 120.0;  // x
constexpr double kHeight = 40.0;  // y, per half
constexpr double kDepth = 120.0;  // z

bool WriteStep(const TopoDS_Shape& shape, const fs::path& path) {
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) return false;
    return writer.Write(path.string().c_str()) == IFSelect_RetDone;
}

TopoDS_Shape Block(double yMin, double yMax) {
    return BRepPrimAPI_MakeBox(gp_Pnt(-kWidth / 2, yMin, -kDepth / 2), gp_Pnt(kWidth / 2, yMax, kDepth / 2)).Shape();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const fs::path folder = fs::absolute(argv[1]);
        fs::create_directories(folder);
        const fs::path halfA = folder / "half_a.step";
        const fs::path halfB = folder / "half_b.step";
        if (!WriteStep(Block(0.0, kHeight), halfA) || !WriteStep(Block(-kHeight, 0.0), halfB)) {
            std::fprintf(stderr, "could not write the STEP halves into %s\n", folder.string().c_str());
            return 1;
        }

        FixtureDefinition fixture;
        fixture.modelA = halfA.string();
        fixture.modelB = halfB.string();
        // One point on the top face (axial, y > 0) and one on a side face at the parting plane (radial).
        fixture.injectionPoints.push_back({"Top", 0.0f, static_cast<float>(kHeight), 0.0f, 1});
        fixture.injectionPoints.push_back({"Side", static_cast<float>(kWidth / 2), 0.0f, 0.0f, 0});
        const fs::path fixturePath = folder / "Standard Block 120x40x120.fixture";
        if (const Status written = WriteFixtureFile(fixturePath.string(), fixture); !written.ok()) {
            std::fprintf(stderr, "%s\n", written.error().c_str());
            return 1;
        }
        return 0;
    } catch (const Standard_Failure& failure) {
        std::fprintf(stderr, "OpenCASCADE failure: %s\n", failure.GetMessageString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown failure\n");
    }
    return 1;
}
