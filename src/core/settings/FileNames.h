#pragma once
// The extension a saved file must carry so that the open dialogs' filters and the command line
// recognise it again: a project ".tvp", a fixture ".fixture".
#include <string>
#include <string_view>

// `path` with `extension` (".tvp") appended unless its file name already ends with it, in any
// case; a path without a file name (empty, or ending in a separator) is returned as it is. A
// name with another extension ("mould.v2") gets the wanted one added ("mould.v2.tvp").
std::string WithExtension(const std::string& path, std::string_view extension);
