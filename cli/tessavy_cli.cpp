// Headless front end on the core: `tessavy-cli inspect FILE...` loads each model file the way the
// application does and prints what it got, as "key: value" lines; `tessavy-cli generate` cuts
// and exports the mould of a project file; `tessavy-cli arrange` lays out, feeds and ejects a
// project's parts; `tessavy-cli check` reports draft, undercuts, shot and clamp force.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "import/MeshResolution.h"
#include "ArrangeCommand.h"
#include "CheckCommand.h"
#include "CliCommon.h"
#include "CliText.h"
#include "GenerateCommand.h"
#include "import/ModelLoader.h"
#include "mould/Soundness.h"
#include "settings/Version.h"

namespace {

// Every command's usage line, aligned under the first.
std::string ProgramUsage() {
    // "usage: " is seven characters long, which is why the other synopses are indented by seven
    // spaces.
    std::string usage = CommandUsage(kInspectSynopsis);
    for (const char* synopsis : {kGenerateSynopsis, kArrangeSynopsis, kCheckSynopsis})
        usage += std::string("       ") + synopsis + "\n";
    return usage;
}

int Usage(const std::string& problem) { return UsageError(problem, ProgramUsage()); }

// The kernel's reader and writer report to standard output; keep that free for the report.
void SilenceKernelMessages() { Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream)); }

// Numbers in the C locale: shortest text that reads back to the same value.
template <typename T>
std::string Number(T value) {
    // Used for counts and float coordinates, whose shortest forms fit well within 64 characters,
    // so the error code is not looked at. The float 0.1f gives "0.1", not "0.100000001".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The default covers TopAbs_SHAPE, the generic value of the enumeration.
const char* ShapeTypeName(TopAbs_ShapeEnum type) {
    switch (type) {
        case TopAbs_COMPOUND:
            return "compound";
        case TopAbs_COMPSOLID:
            return "compsolid";
        case TopAbs_SOLID:
            return "solid";
        case TopAbs_SHELL:
            return "shell";
        case TopAbs_FACE:
            return "face";
        case TopAbs_WIRE:
            return "wire";
        case TopAbs_EDGE:
            return "edge";
        case TopAbs_VERTEX:
            return "vertex";
        default:
            return "shape";
    }
}

// Prints one file's report; returns whether it loaded.
bool Inspect(const std::string& path, int quality, MeshUnit unit) {
    const auto start = std::chrono::steady_clock::now();
    ImportOptions options;
    options.quality = MeshImportQualityFromInt(quality);
    options.meshUnit = unit;
    const ModelLoadResult result = LoadModelFile(path, options);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    PrintLine("path", path);
    if (!result.outcome.ok()) {
        PrintLine("error", result.outcome.error());
        PrintLine("ms", Fixed(ms, 1));
        return false;
    }
    std::size_t vertices = 0, triangles = 0;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool first = true;
    for (const MeshData& mesh : result.meshes) {
        vertices += mesh.positions.size() / 3;
        triangles += mesh.indices.size() / 3;
        for (int k = 0; k < 3; ++k) {
            lo[k] = first ? mesh.boundsMin[k] : std::min(lo[k], mesh.boundsMin[k]);
            hi[k] = first ? mesh.boundsMax[k] : std::max(hi[k], mesh.boundsMax[k]);
        }
        first = false;
    }
    PrintLine("vertices", Number(vertices));
    PrintLine("triangles", Number(triangles));
    if (const std::string note = SimplifiedMeshText(result.trianglesRead, triangles, options.quality); !note.empty())
        PrintLine("simplified", note);
    PrintLine("bounds", Number(lo[0]) + " " + Number(lo[1]) + " " + Number(lo[2]) + " " + Number(hi[0]) + " " +
                            Number(hi[1]) + " " + Number(hi[2]));
    PrintLine("hasShape", result.hasShape ? "true" : "false");
    PrintLine("isClosed", result.isClosed ? "true" : "false");
    PrintLine("shapeType", result.hasShape ? ShapeTypeName(result.shape.ShapeType()) : "none");
    if (result.hasShape) {
        std::string volume = "unknown";
        try {
            GProp_GProps props;
            BRepGProp::VolumeProperties(result.shape, props);
            volume = Fixed(props.Mass(), 3);
        } catch (const Standard_Failure&) {
        } catch (const std::exception&) {
        }
        PrintLine("volume", volume);
        // A solid with inner shells holds cavities sealed inside it; one with several solids is
        // several pieces. Both read back from a half that could not be machined. (The kernel's
        // validity check is left to generation: on a large model it takes seconds.)
        const SolidCensus census = TakeCensus(result.shape, false);
        PrintLine("solids", Number(static_cast<std::size_t>(census.solids)));
        PrintLine("shells", Number(static_cast<std::size_t>(census.shells)));
        PrintLine("sealedVoids", Number(static_cast<std::size_t>(census.sealedVoids)));
    }
    PrintLine("ms", Fixed(ms, 1));
    return true;
}

int Run(int argc, char** argv) {
    // No command at all: the empty problem text makes UsageError print the usage alone, still with
    // the status 2.
    if (argc < 2) return Usage("");
    // Help that was asked for goes to standard output with the status 0, unlike the usage shown
    // after a mistake.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::printf("tessavy-cli %s: inspect model files and generate moulds without a window.\n\n%s", TessavyVersion(),
                    ProgramUsage().c_str());
        std::printf("       tessavy-cli --help | --version\n");
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tessavy-cli %s\n", TessavyVersion());
        return 0;
    }
    // Each command gets the unchanged argc and argv, which is why their own loops start at index
    // 2. A new entry here also needs its synopsis in ProgramUsage. "inspect" is not in the table
    // because its options are parsed below.
    const struct {
        const char* name;
        int (*run)(int, char**);
    } commands[] = {{"generate", RunGenerateCommand}, {"arrange", RunArrangeCommand}, {"check", RunCheckCommand}};
    for (const auto& command : commands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        SilenceKernelMessages();
        return command.run(argc, argv);
    }
    if (std::strcmp(argv[1], "inspect") != 0) return Usage(std::string("unknown command '") + argv[1] + "'");

    int quality = 2;
    MeshUnit unit = MeshUnit::Millimetres;  // STL and OBJ numbers; STEP files carry their own
    std::vector<std::string> files;
    // Set by the first "--". Every later argument is then a file, so a name such as "-part.stl"
    // can be given; a second "--" would be a file name too.
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--quality" || arg.rfind("--quality=", 0) == 0)) {
            std::string value;
            if (arg == "--quality") {
                if (i + 1 >= argc) return Usage("--quality needs a level");
                value = argv[++i];
            } else {
                // Drops the ten characters of "--quality=", so "--quality=high" leaves "high".
                // Nothing after the equals sign leaves an empty name, which QualityFromName
                // refuses.
                value = arg.substr(std::strlen("--quality="));
            }
            const std::optional<MeshImportQuality> level = QualityFromName(value);
            if (!level) return Usage("unknown quality '" + value + "'");
            // Stored as a number because Inspect takes an int and turns it back with
            // MeshImportQualityFromInt.
            quality = static_cast<int>(*level);
        } else if (!optionsEnded && (arg == "--unit" || arg.rfind("--unit=", 0) == 0)) {
            std::string value;
            if (arg == "--unit") {
                if (i + 1 >= argc) return Usage("--unit needs a unit");
                value = argv[++i];
            } else {
                value = arg.substr(std::strlen("--unit="));
            }
            const std::optional<MeshUnit> named = MeshUnitFromName(value);
            if (!named) return Usage("unknown unit '" + value + "'");
            // One unit and one quality hold for the whole run: files named before the option get
            // them too, since loading starts after the loop, and the last option given wins.
            unit = *named;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else {
            // A lone "-" also ends up here, as a file name.
            files.push_back(arg);
        }
    }
    if (files.empty()) return Usage("no files given");

    SilenceKernelMessages();

    bool allLoaded = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A blank line goes between reports only: three files give two blank lines.
        if (i > 0) std::printf("\n");
        // Inspect stands on the left of && so that it runs for each file. The other way round, the
        // first failure would skip the files after it.
        allLoaded = Inspect(files[i], quality, unit) && allLoaded;
        std::fflush(stdout);
    }
    return allLoaded ? 0 : 1;
}

}  // namespace

// No input may end the program with an uncaught exception: whatever escapes the commands is
// reported as an error line and the exit status 1.
int main(int argc, char** argv) {
    // The bad_alloc handler has to come before the one for std::exception, its base class, or it
    // would never be reached.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        // Printed from a literal and not through PrintLine, whose std::string argument could need
        // memory just when there is none.
        std::printf("error: out of memory\n");
    } catch (const Standard_Failure& failure) {
        std::fflush(stdout);
        std::printf("error: the modelling kernel failed: %s\n",
                    failure.GetMessageString() ? failure.GetMessageString() : "");
    } catch (const std::exception& failure) {
        std::fflush(stdout);
        std::printf("error: %s\n", failure.what());
    }
    std::fflush(stdout);
    return 1;
}
