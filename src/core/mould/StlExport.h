#pragma once
// Binary STL of a mould half for makers who print their moulds: the generated solid tessellated
// into a closed, outward-facing triangle mesh.
#include <TopoDS_Shape.hxx>

#include <string>

constexpr double kDefaultStlChordError = 0.01;  // mm
constexpr double kMinStlChordError = 0.005;
constexpr double kMaxStlChordError = 0.1;

// The chord error in its range; the default for a value that is not finite.
double ClampedStlChordError(double millimetres);

// Tessellates `shape` with the chord error (clamped) and writes it as binary STL through a
// temporary file beside `path` that replaces it only when complete. False when there is nothing
// to write or the file cannot be written.
bool WriteStlFile(const TopoDS_Shape& shape, const std::string& path, double chordError = kDefaultStlChordError);
// The same through WriteFileAtomically (settings/AtomicFile.h), giving the reason of a failure
// (empty on success) for WriteFailureDetail.
std::string WriteStlFileReason(const TopoDS_Shape& shape, const std::string& path,
                               double chordError = kDefaultStlChordError);
