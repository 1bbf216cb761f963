/*
 * Cuts a text file into chunks that end between words, so that a parser can take each one on its
 * own. Next reuses one buffer: it moves the word cut off last time to the front, reads more behind
 * it and hands out pointers that hold only until the following call. ReadStart rewinds the file,
 * so it belongs before a Reader's first read.
 */
#include "import/TextChunks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "import/TextNumbers.h"

namespace textchunks {

Reader::Reader(std::FILE* file, std::size_t chunkBytes)
    : file(file),
      chunkBytes(std::max<std::size_t>(chunkBytes, 16)),
      buffer(std::make_unique_for_overwrite<char[]>(this->chunkBytes + 1)) {}

bool Reader::Next(const char*& begin, const char*& end) {
    while (true) {
        // The carried word moves to the front, and the rest of the chunk is filled after it.
        char* const data = buffer.get();
        if (carryLength > 0 && carryStart > 0) std::memmove(data, data + carryStart, carryLength);
        std::size_t length = carryLength;
        carryStart = carryLength = 0;
        if (!atEnd) {
            const std::size_t want = chunkBytes - length;
            const std::size_t got = std::fread(data + length, 1, want, file);
            bytesRead += got;
            length += got;
            // A short read means the end or an error; the bytes that did arrive still go out as
            // the last chunk.
            if (got < want) {
                atEnd = true;
                failed = std::ferror(file) != 0;
            }
        }
        std::size_t start = 0;
        if (skippingWord) {
            while (start < length && !textnumbers::IsSpace(data[start])) ++start;
            if (start == length) {
                if (atEnd) return false;
                continue;
            }
            skippingWord = false;
        }
        if (start == length) return false;
        if (atEnd) {
            begin = data + start;
            end = data + length;
            return true;
        }
        // With 16-byte chunks, "10.5 20.5 30.5 4" is cut at 15, and the lone 4 is carried over to
        // meet the rest of its number.
        std::size_t cut = length;
        while (cut > start && !textnumbers::IsSpace(data[cut - 1])) --cut;
        if (cut == start) {
            // One word fills the whole chunk: keep its start as a word of its own.
            data[length] = ' ';
            begin = data + start;
            end = data + length + 1;
            // Nothing is carried here: the next call drops bytes up to the first white space.
            skippingWord = true;
            return true;
        }
        carryStart = cut;
        carryLength = length - cut;
        begin = data + start;
        end = data + cut;
        return true;
    }
}

std::string ReadStart(std::FILE* file) {
    std::string start(kSniffBytes, '\0');
    const std::size_t got = std::fread(start.data(), 1, start.size(), file);
    // Asked before the rewind, which clears the error flag.
    const bool error = std::ferror(file) != 0;
    std::rewind(file);
    if (error) return {};
    start.resize(got);
    return start;
}

bool LooksLikeText(std::string_view start) { return start.find('\0') == std::string_view::npos; }

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace textchunks
