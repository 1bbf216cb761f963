#pragma once
// Front-to-back reading of a text mesh file in chunks of bounded size, so that memory follows the
// mesh and not the file, and the test of whether a file is text at all, made on its first bytes.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace textchunks {

// The chunk size of the mesh readers.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
// How much of a file's start is looked at to tell text from anything else.
constexpr std::size_t kSniffBytes = std::size_t(64) << 10;

// Reads `file` from its current position in chunks of at most `chunkBytes` (at least 16). Every
// chunk but the last ends with a white-space character, so no word or number is ever cut in two:
// the part of a word at a chunk's end is carried over to the next. A word longer than a whole
// chunk (no text a mesh is written in has one) is kept to its first `chunkBytes` bytes, followed
// by a space, and the rest of it is skipped.
class Reader {
public:
    Reader(std::FILE* file, std::size_t chunkBytes);
    // The next chunk, as [begin, end); false at the end of the file (or a read error).
    bool Next(const char*& begin, const char*& end);
    bool Failed() const { return failed; }
    std::uint64_t BytesRead() const { return bytesRead; }

private:
    std::FILE* file;
    std::size_t chunkBytes;
    std::unique_ptr<char[]> buffer;               // chunkBytes + 1: room for the space after a kept long word
    std::size_t carryStart = 0, carryLength = 0;  // the cut word left from the previous chunk
    bool atEnd = false;
    bool failed = false;
    bool skippingWord = false;
    std::uint64_t bytesRead = 0;
};

// The first `kSniffBytes` bytes of the file (fewer when it is shorter); the file position is left
// at its start. Empty after a read error.
std::string ReadStart(std::FILE* file);

// False for a start that is plainly not text: a NUL byte, which no text holds.
bool LooksLikeText(std::string_view start);

// The text without a leading UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace textchunks
