/*
 * Flattens the build of a 3MF file, read through lib3mf, into one triangle mesh in millimetres.
 * The parser clears the mesh, loads the file into a lib3mf model and walks its build items;
 * AddObject follows components down, multiplying transforms on the way, and AddMesh appends the
 * vertices and indices it finds at the leaves. An object placed several times is therefore copied
 * once per placement. Failures travel up as text, where empty means no error, and become a Status
 * only in ParseThreeMfFile.
 */
#include "import/ThreeMfReader.h"

#include <array>
#include <cmath>
#include <vector>

#include "import/MeshImport.h"
#include "import/ThreeMf.h"
#include "settings/Progress.h"

namespace {

using Matrix = std::array<double, 12>;  // three rows of x, y, z, translation

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
// Build items nest components; a file whose nesting is deeper than this is refused rather than
// followed (a component may not contain itself, but a hostile file can still try).
constexpr int kMaxComponentDepth = 32;

Matrix FromTransform(const NMR::MODELTRANSFORM& t) {
    Matrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[r * 4 + c] = t.m_fFields[r][c];
    return m;
}

// outer · inner: the inner transform is applied first.
Matrix Compose(const Matrix& outer, const Matrix& inner) {
    // Both matrices have an implied fourth row of 0, 0, 0, 1, so the outer translation enters only
    // in column 3. With an outer scale of 2 and x shift of 10, an inner x shift of 5 gives 10 + 2
    // * 5 = 20.
    Matrix m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            double v = c == 3 ? outer[r * 4 + 3] : 0.0;
            for (int k = 0; k < 3; ++k) v += outer[r * 4 + k] * inner[k * 4 + c];
            m[r * 4 + c] = v;
        }
    }
    return m;
}

// Covers the 3 by 3 part only, skipping the translations at 3, 7 and 11. Its sign tells whether
// the transform mirrors: negating x alone gives -1.
double Determinant(const Matrix& m) {
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

// Appends to a mesh owned by the caller, which must outlive it. One reader serves all build items,
// so their meshes gather in the same arrays.
class Reader {
public:
    Reader(MeshData& mesh, double scale) : mesh_(mesh), scale_(scale) {}

    // Appends the object under `transform`; the error text of a failure, empty on success.
    std::string AddObject(NMR::PLib3MFModelObjectResource* object, const Matrix& transform, int depth) {
        // A build item's object has depth 0, so depth 32 is still read and 33 is refused. This
        // also ends the recursion on a cycle.
        if (depth > kMaxComponentDepth) return "3MF: components nest too deeply.";
        BOOL isMesh = false;
        if (NMR::lib3mf_object_ismeshobject(object, &isMesh) != LIB3MF_OK) return "3MF: unreadable object.";
        if (isMesh) return AddMesh(object, transform);
        BOOL isComponents = false;
        // An object that is neither a mesh nor a set of components adds nothing and does not stop
        // the import.
        if (NMR::lib3mf_object_iscomponentsobject(object, &isComponents) != LIB3MF_OK || !isComponents) return {};
        auto* components = static_cast<NMR::PLib3MFModelComponentsObject*>(object);
        DWORD count = 0;
        if (NMR::lib3mf_componentsobject_getcomponentcount(components, &count) != LIB3MF_OK)
            return "3MF: unreadable components.";
        for (DWORD i = 0; i < count; ++i) {
            // Declared inside the loop so that each pass releases its handles, on an early return
            // too; the child stays held until its recursion is done.
            ThreeMfHandle<NMR::PLib3MFModelComponent> component;
            ThreeMfHandle<NMR::PLib3MFModelObjectResource> child;
            NMR::MODELTRANSFORM t{};
            BOOL hasTransform = false;
            if (NMR::lib3mf_componentsobject_getcomponent(components, i, component.Out()) != LIB3MF_OK ||
                NMR::lib3mf_component_getobjectresource(component.Get(), child.Out()) != LIB3MF_OK ||
                NMR::lib3mf_component_hastransform(component.Get(), &hasTransform) != LIB3MF_OK)
                return "3MF: unreadable component.";
            Matrix inner = kIdentity;
            if (hasTransform) {
                if (NMR::lib3mf_component_gettransform(component.Get(), &t) != LIB3MF_OK)
                    return "3MF: unreadable component.";
                inner = FromTransform(t);
            }
            // The first error ends the whole walk. Meshes appended before it stay in place here;
            // the parse function clears them.
            std::string error = AddObject(child.Get(), Compose(transform, inner), depth + 1);
            if (!error.empty()) return error;
        }
        return {};
    }

private:
    std::string AddMesh(NMR::PLib3MFModelObjectResource* object, const Matrix& m) {
        auto* meshObject = static_cast<NMR::PLib3MFModelMeshObject*>(object);
        DWORD vertexCount = 0, triangleCount = 0;
        if (NMR::lib3mf_meshobject_getvertexcount(meshObject, &vertexCount) != LIB3MF_OK ||
            NMR::lib3mf_meshobject_gettrianglecount(meshObject, &triangleCount) != LIB3MF_OK)
            return "3MF: unreadable mesh.";
        // Leaving before anything is appended keeps vertices without triangles out of the mesh.
        if (vertexCount == 0 || triangleCount == 0) return {};
        std::vector<NMR::MODELMESHVERTEX> vertices(vertexCount);
        std::vector<NMR::MODELMESHTRIANGLE> triangles(triangleCount);
        // Both counts are compared with what was asked for, because a shorter answer would leave
        // zeroed entries that look like real vertices or triangles.
        DWORD got = 0;
        if (NMR::lib3mf_meshobject_getvertices(meshObject, vertices.data(), vertexCount, &got) != LIB3MF_OK ||
            got != vertexCount ||
            NMR::lib3mf_meshobject_gettriangleindices(meshObject, triangles.data(), triangleCount, &got) !=
                LIB3MF_OK ||
            got != triangleCount)
            return "3MF: unreadable mesh.";

        // A mirroring transform turns the triangles inside out: wind them back.
        const bool flip = Determinant(m) < 0.0;
        // Taken before any vertex is added: indices in the file count from this mesh's own first
        // vertex. After a mesh of 8 vertices, 24 floats are stored, base is 8 and index 2 becomes
        // 10.
        const std::uint32_t base = static_cast<std::uint32_t>(mesh_.positions.size() / 3);
        for (const NMR::MODELMESHVERTEX& v : vertices) {
            const double x = v.m_fPosition[0], y = v.m_fPosition[1], z = v.m_fPosition[2];
            for (int r = 0; r < 3; ++r) {
                // The scale comes after the transform because translations are in the file's unit
                // too. In an inch file, x = 1 shifted by 2 becomes (1 + 2) * 25.4 = 76.2 mm.
                const double value = (m[r * 4] * x + m[r * 4 + 1] * y + m[r * 4 + 2] * z + m[r * 4 + 3]) * scale_;
                const float f = static_cast<float>(value);
                // Tested after narrowing, so that a double too large for a float is caught as
                // well.
                if (!std::isfinite(f)) return "3MF: a vertex coordinate is not a finite number.";
                mesh_.positions.push_back(f);
                mesh_.boundsMin[r] = std::fmin(mesh_.boundsMin[r], f);
                mesh_.boundsMax[r] = std::fmax(mesh_.boundsMax[r], f);
            }
        }
        for (const NMR::MODELMESHTRIANGLE& t : triangles) {
            // Checked against this mesh's own count before base is added; afterwards a bad index
            // could land on a vertex of another mesh.
            for (int k = 0; k < 3; ++k)
                if (t.m_nIndices[k] >= vertexCount) return "3MF: a triangle refers to a vertex that does not exist.";
            mesh_.indices.push_back(base + t.m_nIndices[0]);
            // Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1.
            mesh_.indices.push_back(base + t.m_nIndices[flip ? 2 : 1]);
            mesh_.indices.push_back(base + t.m_nIndices[flip ? 1 : 2]);
        }
        return {};
    }

    MeshData& mesh_;
    double scale_;
};

}  // namespace

double ThreeMfMillimetresPerUnit(unsigned unit) {
    switch (unit) {
        case NMR::MODELUNIT_MICROMETER:
            return 0.001;
        case NMR::MODELUNIT_MILLIMETER:
            return 1.0;
        case NMR::MODELUNIT_CENTIMETER:
            return 10.0;
        case NMR::MODELUNIT_INCH:
            return 25.4;
        case NMR::MODELUNIT_FOOT:
            return 304.8;
        case NMR::MODELUNIT_METER:
            return 1000.0;
        default:
            return 0.0;
    }
}

static std::string ThreeMfParseProblem(const std::string& path, MeshData& mesh, Progress* progress);

Status ParseThreeMfFile(const std::string& path, MeshData& mesh, Progress* progress) {
    return StatusFromReason(ThreeMfParseProblem(path, mesh, progress));
}

static std::string ThreeMfParseProblem(const std::string& path, MeshData& mesh, Progress* progress) {
    // AddMesh only appends, so anything left from an earlier load would end up in the result.
    mesh = MeshData();
    ThreeMfHandle<NMR::PLib3MFModel> model;
    if (NMR::lib3mf_createmodel(model.Out()) != LIB3MF_OK) return "3MF: the reader could not be started.";
    {
        // The reader is needed only to fill the model, and the enclosing block releases it before
        // the meshes are copied.
        ThreeMfHandle<NMR::PLib3MFModelReader> reader;
        if (NMR::lib3mf_model_queryreader(model.Get(), "3mf", reader.Out()) != LIB3MF_OK)
            return "3MF: the reader could not be started.";
        if (NMR::lib3mf_reader_readfromfileutf8(reader.Get(), path.c_str()) != LIB3MF_OK) {
            const char* detail = nullptr;
            DWORD code = 0;
            // Asked while the reader is still held; the detail is copied into the text before the
            // handle is released.
            NMR::lib3mf_getlasterror(reader.Get(), &code, &detail);
            std::string text = "3MF: the file could not be read";
            if (detail && *detail) text += std::string(" (") + detail + ")";
            return text + ".";
        }
    }
    Report(progress, 0.5, "Reading 3MF meshes...");
    DWORD unit = NMR::MODELUNIT_MILLIMETER;
    NMR::lib3mf_model_getunit(model.Get(), &unit);
    const double scale = ThreeMfMillimetresPerUnit(unit);
    // Going on with a scale of 0 would collapse every vertex onto the origin.
    if (scale <= 0.0) return "3MF: the file's unit is not known.";

    ThreeMfHandle<NMR::PLib3MFModelBuildItemIterator> items;
    if (NMR::lib3mf_model_getbuilditems(model.Get(), items.Out()) != LIB3MF_OK) return "3MF: no build items.";
    Reader reader(mesh, scale);
    BOOL hasNext = false;
    while (NMR::lib3mf_builditemiterator_movenext(items.Get(), &hasNext) == LIB3MF_OK && hasNext) {
        // A cancel gives no error text and leaves the items read so far in the mesh, so an empty
        // result alone does not tell it from a finished read.
        if (Cancelled(progress)) return {};
        ThreeMfHandle<NMR::PLib3MFModelBuildItem> item;
        ThreeMfHandle<NMR::PLib3MFModelObjectResource> object;
        if (NMR::lib3mf_builditemiterator_getcurrent(items.Get(), item.Out()) != LIB3MF_OK ||
            NMR::lib3mf_builditem_getobjectresource(item.Get(), object.Out()) != LIB3MF_OK)
            return "3MF: unreadable build item.";
        Matrix transform = kIdentity;
        BOOL hasTransform = false;
        NMR::MODELTRANSFORM t{};
        if (NMR::lib3mf_builditem_hasobjecttransform(item.Get(), &hasTransform) == LIB3MF_OK && hasTransform &&
            NMR::lib3mf_builditem_getobjecttransform(item.Get(), &t) == LIB3MF_OK)
            transform = FromTransform(t);
        std::string error = reader.AddObject(object.Get(), transform, 0);
        if (!error.empty()) {
            // Drops the items added before the failure, so an error never comes with part of a
            // model.
            mesh = MeshData();
            return error;
        }
    }
    // Reached when the build is empty or none of its objects holds a mesh with triangles.
    if (mesh.indices.empty()) {
        mesh = MeshData();
        return "3MF: no triangles found.";
    }
    return {};
}

ModelLoadResult ReadThreeMfFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    ImportOptions inMillimetres = options;
    // The parser already delivers millimetres, so the unit is set to match in a copy, whatever the
    // caller chose.
    inMillimetres.meshUnit = MeshUnit::Millimetres;
    return ReadMeshFile(path, inMillimetres, progress, &ParseThreeMfFile, "3MF: the file could not be read.");
}
