#pragma once
// Reading a whole text file of the program's own formats (settings, fixtures, projects) without
// ever waiting or filling the memory: only a regular file is opened (a FIFO or a device such as
// /dev/zero could block forever or never end), and a file larger than any real one of these
// formats is refused before anything is read.
#include <cstdint>
#include <string>

// Far above the largest real file: a project with 1,000 parts and 10,000 features of every kind
// takes about 8 MB.
constexpr std::uintmax_t kMaxTextFileBytes = 16u * 1024u * 1024u;

// The whole content of `path`; false when it is not a regular file, is larger than `maxBytes`,
// or cannot be read.
bool ReadTextFileBounded(const std::string& path, std::string& text, std::uintmax_t maxBytes = kMaxTextFileBytes);
