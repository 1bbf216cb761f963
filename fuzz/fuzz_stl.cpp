// STL reader: parsing and welding, then the whole read at the lowest quality (no simplification,
// sewn into a solid). Inputs stay small (-max_len) so that sewing is quick.
#include "FuzzMesh.h"
#include "import/StlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzMeshReader(data, size, ".stl", &ParseStlFile, &ReadStlFile);
}
