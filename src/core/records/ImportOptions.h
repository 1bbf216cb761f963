#pragma once
// What an import is asked to do: how far STL and OBJ meshes are simplified, which length unit
// their numbers are in, and how finely STEP shapes are meshed. The readers take these as
// arguments; only the application reads them from the settings file.
#include <optional>
#include <string_view>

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

// The short names of the mesh units ("mm", "cm", "m", "in"), as the project file and the
// command line spell them; nothing for any other name.
inline const char* MeshUnitName(MeshUnit unit) {
    switch (unit) {
        case MeshUnit::Centimetres:
            return "cm";
        case MeshUnit::Metres:
            return "m";
        case MeshUnit::Inches:
            return "in";
        case MeshUnit::Millimetres:
        default:
            return "mm";
    }
}
inline std::optional<MeshUnit> MeshUnitFromName(std::string_view name) {
    for (MeshUnit unit : {MeshUnit::Millimetres, MeshUnit::Centimetres, MeshUnit::Metres, MeshUnit::Inches})
        if (name == MeshUnitName(unit)) return unit;
    return std::nullopt;
}

// The levels' names: as the settings show them ("Off", "Draft", "Normal", "High") and as the
// project file and the command line spell them ("off", "draft", "normal", "high").
inline const char* MeshImportQualityLabel(MeshImportQuality quality) {
    switch (quality) {
        case MeshImportQuality::Off:
            return "Off";
        case MeshImportQuality::Draft:
            return "Draft";
        case MeshImportQuality::High:
            return "High";
        case MeshImportQuality::Normal:
        default:
            return "Normal";
    }
}
inline const char* MeshImportQualityName(MeshImportQuality quality) {
    switch (quality) {
        case MeshImportQuality::Off:
            return "off";
        case MeshImportQuality::Draft:
            return "draft";
        case MeshImportQuality::High:
            return "high";
        case MeshImportQuality::Normal:
        default:
            return "normal";
    }
}
inline std::optional<MeshImportQuality> MeshImportQualityFromName(std::string_view name) {
    for (MeshImportQuality q :
         {MeshImportQuality::Off, MeshImportQuality::Draft, MeshImportQuality::Normal, MeshImportQuality::High})
        if (name == MeshImportQualityName(q)) return q;
    return std::nullopt;
}

// Level from its stored number (0 Off .. 3 High); anything else is Normal.
inline MeshImportQuality MeshImportQualityFromInt(int level) {
    return static_cast<unsigned>(level) <= 3u ? static_cast<MeshImportQuality>(level) : MeshImportQuality::Normal;
}
