#pragma once
// Every file the program writes (settings, fixtures, projects, exported halves) is written whole
// into a temporary file beside its target, flushed and synced to the disk, and only then renamed
// over the target. A write that fails at any point (a full disk, a folder that cannot be written,
// a writer that gives up) leaves the earlier file exactly as it was.
//
// - An existing target keeps its permission bits (and, where the process may set them, its owner
//   and group); a new file gets the usual permissions (0666 less the umask).
// - A target that is a symbolic link is written through: the file the link points at is replaced
//   and the link stays a link.
// - A target that exists but is not a regular file (a folder, a FIFO, a device) is refused.
#include <functional>
#include <string>
#include <string_view>

#include "settings/Error.h"

// Before each write, the temporary files that earlier writes in the same folder left when their
// process was killed are removed (RemoveStaleTemporaryFiles).
//
// Writes `content` as the whole file `path`. Fails with the reason (for example "No space left on
// device") as its message.
Status WriteFileAtomically(const std::string& path, std::string_view content);

// For writers that need a path of their own (the STEP writer): `write` is given the temporary
// file's path, writes the complete file there and returns whether it succeeded. Same result and
// guarantees as above.
Status WriteFileAtomically(const std::string& path,
                           const std::function<bool(const std::string& temporary)>& write);

// The message a writer shows when WriteFileAtomically failed: "Could not write file: " and the
// path, then the reason in parentheses, then either "The earlier file was left unchanged." or
// "No file was written." depending on whether `path` existed.
std::string WriteFailureMessage(const std::string& path, const std::string& reason);
// The part after the path: " (reason). The earlier file was left unchanged." or
// " (reason). No file was written."
std::string WriteFailureDetail(const std::string& path, const std::string& reason);

// Removes from `folder` the temporary files of writes that never finished: only names of this
// writer's form ("<name>.tmp-<pid>-<n>") whose process is no longer running and that are older than
// the running process. Anything else in the folder is left alone.
void RemoveStaleTemporaryFiles(const std::string& folder);
