#include "settings/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) { return std::strerror(error); }

// The file a path finally names once its symbolic links are followed (the links may point at a
// file that does not exist yet); the path itself when it is no link. Empty on a link loop.
fs::path FinalTarget(const fs::path& path, std::string& problem) {
    fs::path current = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
        const fs::path link = fs::read_symlink(current, ec);
        if (ec) {
            problem = ec.message();
            return {};
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    problem = Reason(ELOOP);
    return {};
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() { Close(); }
    int Close() {
        if (fd < 0) return 0;
        const int result = ::close(fd);
        fd = -1;
        return result;
    }
};

// A new name beside the target that no other writer (another thread or process) uses.
std::string TemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool WriteAll(int fd, std::string_view content, int& error) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string Replace(const std::string& path,
                    const std::function<bool(int fd, const std::string& temporary, int& error)>& fill) {
    std::string problem;
    const fs::path target = FinalTarget(fs::path(path), problem);
    if (target.empty()) return problem;

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return "it is not a regular file";

    // The temporary file is created exclusively; a name taken by a stale file is skipped.
    Descriptor file;
    std::string temporary;
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
        temporary = TemporaryName(target);
        file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST) return Reason(errno);
    }
    if (file.fd < 0) return Reason(EEXIST);

    int error = 0;
    bool ok = fill(file.fd, temporary, error);
    if (file.Close() != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Opened again by name: a writer given the path wrote through its own descriptor.
    Descriptor written;
    if (ok) {
        written.fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (written.fd < 0) {
            ok = false;
            error = errno;
        }
    }
    if (ok && existed) {
        // The old file's owner first (only a privileged process may change it; others keep their
        // own), then its mode, from which changing the owner may have cleared set-id bits.
        if (::fchown(written.fd, old.st_uid, old.st_gid) != 0) error = 0;
        if (::fchmod(written.fd, old.st_mode & 07777) != 0) {
            ok = false;
            error = errno;
        }
    }
    if (ok && ::fsync(written.fd) != 0) {
        ok = false;
        error = errno;
    }
    written.Close();
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return error != 0 ? Reason(error) : std::string("the file could not be written completely");
    }
    // The rename itself reaches the disk with the folder's entry.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {};
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view content) {
    return Replace(path, [&](int fd, const std::string&, int& error) { return WriteAll(fd, content, error); });
}

std::string WriteFileAtomically(const std::string& path,
                                const std::function<bool(const std::string& temporary)>& write) {
    return Replace(path, [&](int, const std::string& temporary, int& error) {
        bool written = false;
        try {
            written = write(temporary);
        } catch (...) {
            written = false;
        }
        error = 0;
        return written;
    });
}

std::string WriteFailureDetail(const std::string& path, const std::string& reason) {
    std::error_code ec;
    const bool existed = fs::is_regular_file(fs::path(path), ec);
    std::string text;
    if (!reason.empty()) text += " (" + reason + ")";
    text += existed ? ". The earlier file was left unchanged." : ". No file was written.";
    return text;
}

std::string WriteFailureMessage(const std::string& path, const std::string& reason) {
    return "Could not write file: " + path + WriteFailureDetail(path, reason);
}
