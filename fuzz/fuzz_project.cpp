// Project file reader, through its in-memory entry point; whatever it reads, the writer
// writes without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "project/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ProjectData project = ParseProjectText(text, "/nonexistent/projects");
    const std::string written = ProjectText(project, "/nonexistent/projects");
    (void)ParseProjectText(written, "/nonexistent/projects");
    return 0;
}
