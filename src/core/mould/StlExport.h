#pragma once
// Binary STL of a mould half for makers who print their moulds: the generated solid tessellated
// into a closed, outward-facing triangle mesh.
#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>
#include <string_view>

#include "settings/Error.h"

constexpr double kDefaultStlChordError = 0.01;  // mm
constexpr double kMinStlChordError = 0.005;
constexpr double kMaxStlChordError = 0.1;

// The chord error in its range; the default for a value that is not finite.
double ClampedStlChordError(double millimetres);

// The chord error typed into the STL export dialog, in millimetres, by the rule of every number
// field (settings/FieldNumbers.h); none for text that is not a number or lies outside 0.005 to 0.1.
std::optional<double> ParseStlChordError(std::string_view text);
// The dialog field's text for a chord error: the shortest C-locale text that reads back as the
// same value ("0.01", "0.005").
std::string StlChordErrorText(double millimetres);
// The chord error the last STL export used, kept in the settings file under `stlChordError`; no
// key, or text the dialog would refuse, reads as the default. Read from the file on every call.
double GetStlChordError();
// Stores it (the whole settings file is rewritten); fails as the settings writer does.
Status SetStlChordError(double millimetres);

// Tessellates `shape` with the chord error (clamped) and writes it as binary STL through
// WriteFileAtomically (settings/AtomicFile.h): only a complete file replaces `path`. Fails when
// there is nothing to write or the file cannot be written, with the reason for
// WriteFailureDetail. With `forPrinting` the mesh is laid out as a slicer expects a mould half
// (mould/PrintLayout.h); without it, it keeps the mould's coordinates.
Status WriteStlFile(const TopoDS_Shape& shape, const std::string& path,
                    double chordError = kDefaultStlChordError, bool forPrinting = false);
