#include "settings/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// When this process started, near enough: taken as the library is loaded, less the few
// milliseconds by which file times (kept by a coarser clock) may lag behind.
const fs::file_time_type kProcessStart = fs::file_time_type::clock::now() - std::chrono::milliseconds(50);

// The pid in a temporary name of ours ("<target>.tmp-<pid>-<counter>"); 0 when it is not one.
pid_t TemporaryNamePid(const std::string& name) {
    const std::size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0) return 0;
    const std::string_view rest = std::string_view(name).substr(mark + 5);
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
    const long long pid = std::stoll(std::string(rest.substr(0, dash)));
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// The errors by which a write of data to a file fails; any other errno left by a writer of its own
// may come from a call that did not matter, and is not shown as the reason.
int WriteErrorReason(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
        case EIO:
        case EROFS:
        case EACCES:
        case EPERM:
            return error;
        default:
            return 0;
    }
}

bool ProcessAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void RemoveStaleTemporaryFiles(const std::string& folder) {
    // Only what a write of ours left when its process died: our own name pattern, a writer that is
    // no longer running (a live one may be in the middle of its write), and a file older than this
    // process, so that nothing a write started since could still be filling is touched.
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = TemporaryNamePid(name);
        if (pid == 0 || pid == ::getpid() || ProcessAlive(pid)) continue;
        std::error_code statError;
        if (!fs::is_regular_file(fs::symlink_status(it->path(), statError))) continue;
        const fs::file_time_type written = fs::last_write_time(it->path(), statError);
        if (statError || written >= kProcessStart) continue;
        fs::remove(it->path(), statError);
    }
}

namespace {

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

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    RemoveStaleTemporaryFiles(folder.string());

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
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {};
}

}  // namespace

Status WriteFileAtomically(const std::string& path, std::string_view content) {
    return StatusFromReason(Replace(path, [&](int fd, const std::string&, int& error) { return WriteAll(fd, content, error); }));
}

Status WriteFileAtomically(const std::string& path,
                           const std::function<bool(const std::string& temporary)>& write) {
    return StatusFromReason(Replace(path, [&](int, const std::string& temporary, int& error) {
        bool written = false;
        errno = 0;
        try {
            written = write(temporary);
        } catch (...) {
            written = false;
        }
        // A writer of its own (the kernel's STEP writer) says only that it failed; the system's
        // reason is still in errno when the disk or the file-size limit stopped it.
        error = written ? 0 : WriteErrorReason(errno);
        return written;
    }));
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
