#pragma once
// 3MF files of the mould halves, for printing: one mesh object in millimetres, laid out as a
// slicer expects it (mould/PrintLayout.h).
#include <TopoDS_Shape.hxx>

#include <string>

#include "settings/Error.h"

// Tessellates `shape` with the chord error, lays it out for printing and writes it as a 3MF
// file named `objectName` through WriteFileAtomically (settings/AtomicFile.h); fails with the
// reason.
Status WriteThreeMfFile(const TopoDS_Shape& shape, const std::string& path, double chordError,
                        const std::string& objectName);
