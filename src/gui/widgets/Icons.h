#pragma once
// SVG icons from res/icons and res/logos in the data folder (beside the executable, or
// share/tessavy when installed), optionally recoloured white.
#include <wx/bmpbndl.h>

#include <string>

// The four exact spellings of black and "currentColor" an icon may use, replaced by white in
// this order; every other colour stays as drawn.
std::string RecolourSvgText(std::string svg);

// A relative path is taken against the data folder (DataDirectory(), app/Paths.h), never the
// working directory; an absolute path stands alone.
std::string ResolveResourcePath(const std::string& path);

// Empty bundle when the path is empty or the file cannot be opened.
wxBitmapBundle LoadSvgIcon(const std::string& path, const wxSize& size, bool recolourWhite);
// Tool card icons: 18 x 18, white.
wxBitmapBundle LoadToolIcon(const std::string& path);
