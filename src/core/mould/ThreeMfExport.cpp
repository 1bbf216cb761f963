/*
 * Writes a mould half as a 3MF file through lib3mf's C interface. The solid is tessellated and
 * laid out for printing, then its vertices and triangles are copied into a mesh object of a new
 * model, which a build item places for printing. Only then does a writer made from that model save
 * it, to the temporary path that WriteFileAtomically supplies. Failures come back as a Status,
 * with lib3mf's own text where it has one.
 */
#include "mould/ThreeMfExport.h"

#include <vector>

#include "records/MeshData.h"
#include "import/ThreeMf.h"
#include "mould/PrintLayout.h"
#include "settings/AtomicFile.h"

namespace {

// lib3mf's text for the last failure of `instance`, or `fallback`.
std::string LastError(NMR::PLib3MFBase* instance, const char* fallback) {
    // The library's text is used only when there is an instance to ask, the query succeeds and the
    // text is not empty. Returning std::string copies the characters, so the message does not
    // depend on the instance's lifetime.
    DWORD code = 0;
    const char* text = nullptr;
    if (instance && NMR::lib3mf_getlasterror(instance, &code, &text) == LIB3MF_OK && text && *text) return text;
    return fallback;
}

}  // namespace

Status WriteThreeMfFile(const TopoDS_Shape& shape, const std::string& path, double chordError,
                        const std::string& objectName) {
    MeshData mesh;
    if (!TessellateForExport(shape, chordError, mesh)) return Error{"the half has no triangles to write"};
    LayOutForPrinting(mesh);

    ThreeMfHandle<NMR::PLib3MFModel> model;
    if (NMR::lib3mf_createmodel(model.Out()) != LIB3MF_OK) return Error{"the 3MF writer could not be started"};
    NMR::lib3mf_model_setunit(model.Get(), NMR::MODELUNIT_MILLIMETER);
    ThreeMfHandle<NMR::PLib3MFModelMeshObject> object;
    if (NMR::lib3mf_model_addmeshobject(model.Get(), object.Out()) != LIB3MF_OK)
        return Error{LastError(model.Get(), "the 3MF writer could not add the mesh")};
    NMR::lib3mf_object_setnameutf8(object.Get(), objectName.c_str());

    // Unlike STL, 3MF keeps the mesh indexed: each vertex is stored once and triangles refer to it
    // by number. Vertex i takes elements 3i to 3i + 2 of the flat positions, and the indices carry
    // over unchanged because the vertex order is kept.
    std::vector<NMR::MODELMESHVERTEX> vertices(mesh.positions.size() / 3);
    for (size_t i = 0; i < vertices.size(); ++i)
        for (int k = 0; k < 3; ++k) vertices[i].m_fPosition[k] = mesh.positions[3 * i + k];
    std::vector<NMR::MODELMESHTRIANGLE> triangles(mesh.indices.size() / 3);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) triangles[t].m_nIndices[k] = mesh.indices[3 * t + k];
    if (NMR::lib3mf_meshobject_setgeometry(object.Get(), vertices.data(), static_cast<DWORD>(vertices.size()),
                                           triangles.data(), static_cast<DWORD>(triangles.size())) != LIB3MF_OK)
        return Error{LastError(object.Get(), "the 3MF writer refused the mesh")};
    ThreeMfHandle<NMR::PLib3MFModelBuildItem> item;
    // An object that no build item refers to is not part of what gets printed. The null transform
    // means identity, so the coordinates stay as LayOutForPrinting left them.
    if (NMR::lib3mf_model_addbuilditem(model.Get(), object.Get(), nullptr, item.Out()) != LIB3MF_OK)
        return Error{LastError(model.Get(), "the 3MF writer could not place the mesh")};
    ThreeMfHandle<NMR::PLib3MFModelWriter> writer;
    if (NMR::lib3mf_model_querywriter(model.Get(), "3mf", writer.Out()) != LIB3MF_OK)
        return Error{"the 3MF writer could not be started"};

    // The callback can report only true or false, so the writer's reason leaves through this
    // captured string. It stays empty when the failure lies outside the callback, and then the
    // Status of the atomic write is returned instead.
    std::string writerError;
    const Status written = WriteFileAtomically(path, [&](const std::string& temporary) {
        if (NMR::lib3mf_writer_writetofileutf8(writer.Get(), temporary.c_str()) == LIB3MF_OK) return true;
        writerError = LastError(writer.Get(), "the 3MF writer failed");
        return false;
    });
    if (!written.ok() && !writerError.empty()) return Error{writerError};
    return written;
}
