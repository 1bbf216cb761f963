// Timed draft and undercut analysis of a 100,000-triangle part: a torus lying on the parting
// plane (its outer bulge hangs over the lower half, so the ray test has work to do), and any
// model files given on the command line (a STEP file also on its exact surfaces).
//   tessavy-bench-draft [MODEL...]
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "import/ModelBuild.h"
#include "mould/DraftAnalysis.h"
#include "mould/Generation.h"

namespace {

// A torus about the Y axis, centre 10 mm above the plane: `around` x `across` quads, two
// triangles each, counter-clockwise seen from outside.
void Torus(int around, int across, std::vector<float>& positions, std::vector<std::uint32_t>& indices) {
    const double major = 40.0, minor = 12.0, pi = 3.14159265358979323846;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const double u = 2 * pi * i / around, v = 2 * pi * j / across;
            const double r = major + minor * std::cos(v);
            positions.push_back(static_cast<float>(r * std::cos(u)));
            positions.push_back(static_cast<float>(10.0 + minor * std::sin(v)));
            positions.push_back(static_cast<float>(r * std::sin(u)));
        }
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>((i % around) * across + (j % across)); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            indices.insert(indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            indices.insert(indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
}

void Time(const char* name, const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
          const std::vector<float>& normals = {}) {
    std::vector<double> runs;
    DraftResult result;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        result = AnalyseDraft(positions, indices, normals, 1.0f);
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%s: %zu triangles, best %.3f s, median %.3f s; drafted %.1f, needs draft %.1f, undercut %.1f mm2\n",
                name, indices.size() / 3, runs.front(), runs[runs.size() / 2], result.areas.drafted,
                result.areas.needsDraft, result.areas.undercut);
}

}  // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    Torus(250, 200, positions, indices);
    Time("torus", positions, indices);
    for (int i = 1; i < argc; ++i) {
        ImportedModel model = BuildImportedModel(argv[i], ImportOptions{});
        if (!model.outcome.ok()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], model.outcome.error().c_str());
            continue;
        }
        std::vector<float> world;
        bool readFailed = false;
        std::vector<std::uint32_t> triangles;
        WorldMesh(model.object, world, triangles);
        Time(argv[i], world, triangles);
        if (!model.isMesh) {
            // A STEP part is judged on its exact surfaces: meshing them finely is part of the cost.
            const auto start = std::chrono::steady_clock::now();
            std::vector<float> normals;
            ExactDraftMesh(PlacedSolidOf(model.object, readFailed), world, triangles, normals);
            const double meshed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%s, exact surfaces: meshed in %.3f s, ", argv[i], meshed);
            Time("analysed", world, triangles, normals);
        }
    }
    return 0;
}
