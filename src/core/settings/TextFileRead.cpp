#include "settings/TextFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<std::string> ReadTextFileBounded(const std::string& path, std::uintmax_t maxBytes) {
    const Error unreadable{"Could not open file: " + path};
    struct stat info {};
    // Looked at before opening: opening a FIFO for reading waits for a writer.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return unreadable;
    Descriptor file;
    // Non-blocking in case the path was replaced by a FIFO in between; checked again below.
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) return unreadable;
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return unreadable;
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) return unreadable;
    try {
        std::string content;
        content.reserve(static_cast<std::size_t>(info.st_size));
        char chunk[65536];
        while (true) {
            const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                return unreadable;
            }
            if (n == 0) break;
            // A file that grows while it is read is held to the same limit.
            if (content.size() + static_cast<std::size_t>(n) > maxBytes) return unreadable;
            content.append(chunk, static_cast<std::size_t>(n));
        }
        return content;
    } catch (const std::bad_alloc&) {
        return unreadable;
    }
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

void ForEachTextLine(std::string_view text, const std::function<void(std::string_view line)>& line) {
    text = WithoutByteOrderMark(text);
    // A file with any LF uses LF (or CR LF) line ends, and a CR elsewhere in a line is text; only a
    // file without a single LF ends its lines with CR alone.
    const char end = text.find('\n') != std::string_view::npos ? '\n' : '\r';
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find(end, start);
        const std::size_t next = stop == std::string_view::npos ? text.size() : stop + 1;
        if (stop == std::string_view::npos) stop = text.size();
        std::string_view current = text.substr(start, stop - start);
        // The CRs of a CR LF end (and stray ones before it) are not part of the line.
        if (end == '\n')
            while (!current.empty() && current.back() == '\r') current.remove_suffix(1);
        line(current);
        start = next;
    }
}
