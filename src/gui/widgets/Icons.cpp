/*
 * Loads an SVG icon in steps: resolve the path, read the whole file, bring its text to UTF-8,
 * recolour it if asked, and let wxWidgets build the bundle. A path or read failure returns an
 * empty bundle instead of an error. Decoding must precede recolouring, because the replacement
 * looks for single-byte text that UTF-16 bytes would not match.
 */
#include "widgets/Icons.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <vector>

#include "settings/Paths.h"

namespace {
// The search resumes after the inserted text, so a replacement containing `from` cannot loop.
// `from` must not be empty, since it would match everywhere.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Whole file as UTF-8: a byte-order mark decides the encoding, otherwise UTF-8, falling back
// to Latin-1 for files that are not valid UTF-8.
std::string ReadAsUtf8(const std::vector<char>& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return std::string(bytes.begin() + 3, bytes.end());
    // The length is tested first so that a very short file is not read past its end; the two mark
    // bytes are left out of the conversion.
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const wxString text = b[0] == 0xFF ? wxString(bytes.data() + 2, wxMBConvUTF16LE(), n - 2)
                                           : wxString(bytes.data() + 2, wxMBConvUTF16BE(), n - 2);
        return std::string(text.utf8_str());
    }
    const std::string raw(bytes.begin(), bytes.end());
    // FromUTF8 returns an empty string for invalid input, so an empty result from non-empty bytes
    // means the file is not UTF-8.
    if (!wxString::FromUTF8(raw.data(), raw.size()).empty() || raw.empty()) return raw;
    return std::string(wxString(raw.data(), wxConvISO8859_1, raw.size()).utf8_str());
}
}  // namespace

std::string RecolourSvgText(std::string svg) {
    ReplaceAll(svg, "currentColor", "white");
    // These patterns include the quotes, so "#000" cannot match the start of "#000000", and an
    // unquoted black inside a style attribute stays as it is.
    ReplaceAll(svg, "\"black\"", "\"white\"");
    ReplaceAll(svg, "\"#000000\"", "\"white\"");
    ReplaceAll(svg, "\"#000\"", "\"white\"");
    return svg;
}

std::string ResolveResourcePath(const std::string& path) { return ResolveDataPath(path); }

wxBitmapBundle LoadSvgIcon(const std::string& path, const wxSize& size, bool recolourWhite) {
    if (path.empty()) return {};
    const wxString full = wxString::FromUTF8(ResolveResourcePath(path));
    if (!wxFileName::FileExists(full)) return {};
    wxFile file;
    {
        wxLogNull quiet;  // a missing or unreadable icon only leaves its picture out
        if (!file.Open(full)) return {};
    }
    const wxFileOffset length = file.Length();
    // Covers an empty file as well as a failed length query, which is negative.
    if (length <= 0) return {};
    std::vector<char> bytes(static_cast<std::size_t>(length));
    if (file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};

    std::string svg = ReadAsUtf8(bytes);
    if (recolourWhite) svg = RecolourSvgText(std::move(svg));
    return wxBitmapBundle::FromSVG(svg.c_str(), size);
}

wxBitmapBundle LoadToolIcon(const std::string& path) { return LoadSvgIcon(path, wxSize(18, 18), true); }
