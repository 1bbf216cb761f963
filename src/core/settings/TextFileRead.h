#pragma once
// Reading a whole text file of the program's own formats (settings, fixtures, projects) without
// ever waiting or filling the memory: only a regular file is opened (a FIFO or a device such as
// /dev/zero could block forever or never end), and a file larger than any real one of these
// formats is refused before anything is read.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "settings/Error.h"

// Far above the largest real file: a project with 1,000 parts and 10,000 features of every kind
// takes about 8 MB.
constexpr std::uintmax_t kMaxTextFileBytes = 16u * 1024u * 1024u;

// The whole content of `path`. Fails with "Could not open file: <path>" when it is not a regular
// file, is larger than `maxBytes`, or cannot be read.
Result<std::string> ReadTextFileBounded(const std::string& path, std::uintmax_t maxBytes = kMaxTextFileBytes);

// The text without a leading UTF-8 byte-order mark, which editors on some systems put before the
// first line: left in place it would become part of the first key or section header.
std::string_view WithoutByteOrderMark(std::string_view text);

// Calls `line` for each line of `text` (a leading byte-order mark dropped). A text with any LF
// is split at LF, and the CRs of CR LF ends are dropped; a text without a single LF (as old Mac
// editors save) is split at CR. The line ends are not part of the lines; a last line without an
// end is still a line.
void ForEachTextLine(std::string_view text, const std::function<void(std::string_view line)>& line);
