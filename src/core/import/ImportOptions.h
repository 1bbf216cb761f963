#pragma once
// What an import is asked to do: how far STL and OBJ meshes are simplified, which length unit
// their numbers are in, and how finely STEP shapes are meshed. The readers take these as
// arguments; only the application reads them from the settings file.

enum class MeshImportQuality { Off = 0, Draft = 1, Normal = 2, High = 3 };

// STL and OBJ files carry no unit; their numbers are read in this one and scaled to millimetres.
enum class MeshUnit { Millimetres, Centimetres, Metres, Inches };

struct ImportOptions {
    MeshImportQuality quality = MeshImportQuality::Normal;
    MeshUnit meshUnit = MeshUnit::Millimetres;
    double linearDeflection = 0.05;  // STEP meshing, millimetres, absolute
    double angularDeflection = 0.5;  // STEP meshing, radians
};

// Millimetres per unit: 1, 10, 1000, 25.4.
inline double MillimetresPerUnit(MeshUnit unit) {
    switch (unit) {
        case MeshUnit::Centimetres:
            return 10.0;
        case MeshUnit::Metres:
            return 1000.0;
        case MeshUnit::Inches:
            return 25.4;
        case MeshUnit::Millimetres:
        default:
            return 1.0;
    }
}

// Level from its stored number (0 Off .. 3 High); anything else is Normal.
inline MeshImportQuality MeshImportQualityFromInt(int level) {
    return static_cast<unsigned>(level) <= 3u ? static_cast<MeshImportQuality>(level) : MeshImportQuality::Normal;
}
