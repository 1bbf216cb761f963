/*
 * Answers questions about model file extensions from one static table: which format an extension
 * belongs to, whether it is a mesh and whether it needs a mesh unit. The yes/no queries go through
 * FindModelFormat and give false for an unknown extension. The error message and the dialog
 * wildcard are built by walking the same table, so a new row reaches all of them.
 */
#include "settings/ModelFormats.h"

const std::vector<ModelFormatInfo>& ModelFormats() {
    // Built once on the first call and constant afterwards, so the pointers FindModelFormat hands
    // out stay valid until the program ends. The row order is also the order shown in the message
    // and the dialog.
    static const std::vector<ModelFormatInfo> formats = {
        {ModelFormat::Step, "STEP", {"step", "stp"}, false, true},
        {ModelFormat::Stl, "STL", {"stl"}, true, false},
        {ModelFormat::Obj, "OBJ", {"obj"}, true, false},
        {ModelFormat::ThreeMf, "3MF", {"3mf"}, true, true},
    };
    return formats;
}

namespace {

std::string Lower(std::string text) {
    // Only ASCII capitals change, whatever the locale, so the bytes of a UTF-8 name pass through
    // intact.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "*.step;*.stp"
std::string Patterns(const ModelFormatInfo& format) {
    std::string text;
    for (const char* ext : format.extensions) {
        if (!text.empty()) text += ';';
        text += "*.";
        text += ext;
    }
    return text;
}

}  // namespace

std::string ModelFileExtension(const std::string& path) {
    // "part.v2.STL" gives "stl"; a path ending in a dot gives an empty text, as one without a dot
    // does.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    return Lower(path.substr(dot + 1));
}

const ModelFormatInfo* FindModelFormat(const std::string& extension) {
    const std::string ext = Lower(extension);
    for (const ModelFormatInfo& format : ModelFormats())
        for (const char* known : format.extensions)
            if (ext == known) return &format;
    return nullptr;
}

bool IsSupportedModelExtension(const std::string& extension) { return FindModelFormat(extension) != nullptr; }

bool IsMeshModelExtension(const std::string& extension) {
    const ModelFormatInfo* format = FindModelFormat(extension);
    return format && format->isMesh;
}

bool UsesMeshUnit(const std::string& extension) {
    const ModelFormatInfo* format = FindModelFormat(extension);
    // 3MF is a mesh but carries its unit, so it gives false, as STEP does for not being a mesh.
    return format && format->isMesh && !format->unitInFile;
}

std::string UnsupportedExtensionMessage(const std::string& extension) {
    std::string list;
    for (const ModelFormatInfo& format : ModelFormats()) {
        if (!list.empty()) list += ", ";
        list += format.name;
        list += " (";
        // The STEP row becomes "STEP (.step/.stp)".
        for (std::size_t i = 0; i < format.extensions.size(); ++i) {
            if (i > 0) list += '/';
            list += '.';
            list += format.extensions[i];
        }
        list += ')';
    }
    return "Unsupported file extension: '." + extension + "'. Supported formats: " + list + ".";
}

std::string ModelFileWildcard() {
    std::string all;
    for (const ModelFormatInfo& format : ModelFormats()) {
        if (!all.empty()) all += ';';
        all += Patterns(format);
    }
    // The wildcard alternates label and pattern, split by '|', with ';' between patterns: "STEP
    // files (*.step;*.stp)|*.step;*.stp". Each pattern list therefore appears twice, once to be
    // read and once to filter.
    std::string text = "All supported (";
    text.append(all).append(")|").append(all);
    for (const ModelFormatInfo& format : ModelFormats()) {
        const std::string patterns = Patterns(format);
        text.append("|").append(format.name).append(" files (").append(patterns).append(")|").append(patterns);
    }
    return text.append("|All files (*.*)|*.*");
}
