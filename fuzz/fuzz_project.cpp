// Project file parser and writer, and the checks generation makes before it hands anything to the
// modelling kernel, in memory (no file, no model is loaded): thousands of inputs a second.
// fuzz_project_load runs the whole load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mould/Generation.h"
#include "mould/GeometryLimits.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "records/SceneDocument.h"

namespace {

bool SameCounts(const ProjectData& a, const ProjectData& b) {
    return a.objects.size() == b.objects.size() && a.runnerPoints.size() == b.runnerPoints.size() &&
           a.gates.size() == b.gates.size() && a.vents.size() == b.vents.size() &&
           a.ejectors.size() == b.ejectors.size() && a.sprue.hasSprue == b.sprue.hasSprue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string base = "/nonexistent/projects";
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ProjectData project = ParseProjectText(text, base);
    // Unusable numbers are told once for the whole file, and the telling says something.
    if (project.warnings.size() > 1) std::abort();
    for (const std::string& warning : project.warnings)
        if (warning.empty()) std::abort();

    // What is read is written and read back with every record.
    const ProjectData again = ParseProjectText(ProjectText(project, base), base);
    if (!SameCounts(project, again)) std::abort();
    if (!ProjectCountProblem(project).ok()) return 0;  // refused as a whole when opened

    SceneDocument document;
    RestoreProjectFeatures(project, document);
    (void)GenerationPrecondition(document);
    (void)GenerationStepTotal(document);
    for (const std::string& refusal : RefusedInputs(document, project.parameters))
        if (refusal.empty()) std::abort();
    return 0;
}
