#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes a whole file atomically: a temporary file beside it is written, flushed to disk and
// renamed over the target, so a crash leaves either the old or the new content. Returns false
// (and sets `error`) when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                         std::string* error = nullptr);

// Removes the temporary files ("<name>.tmp<pid>") that WriteFileAtomically left beside `path`
// when its process was killed mid-write. A file of a process still running is kept, unless the
// process is this one (its writes are not in progress while it tidies up). Other names, the
// target among them, are never touched. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace engine
