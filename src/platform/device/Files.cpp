/*
 * Replaces files by way of a temporary, clears up abandoned temporaries and reads files whole.
 * WriteFileAtomically and RemoveStaleTemporaries depend on one naming scheme, which TemporaryOf
 * builds and WriterOf takes apart, so the two must change together.
 */
#include "platform/device/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// Flushing a file does not cover its directory entry, so the rename is made durable by flushing
// the folder. Failure is ignored, as the new content is already in place.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path TemporaryOf(const std::filesystem::path& path, pid_t pid) {
  return path.string() + ".tmp" + std::to_string(pid);
}

// The process id in "<name>.tmp<pid>", or 0 when `entry` is not such a name.
pid_t WriterOf(const std::string& entry, const std::string& name) {
  const std::string prefix = name + ".tmp";
  // Nine digits at most keep the sum below within pid_t. For the name "a.json", "a.json.tmp42"
  // gives 42 and "a.json.tmp4x" gives 0.
  if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 9 ||
      entry.compare(0, prefix.size(), prefix) != 0)
    return 0;
  pid_t pid = 0;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    if (entry[i] < '0' || entry[i] > '9') return 0;
    pid = pid * 10 + (entry[i] - '0');
  }
  return pid;
}

// Signal 0 only probes; EPERM means the process exists but belongs to another user.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                         std::string* error) {
  // Not checked: if the folder could not be made, opening the temporary fails and reports it.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = TemporaryOf(path, ::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(error, "cannot create " + temp.string());
  size_t written = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped.
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, "cannot write " + temp.string());
    }
    written += static_cast<size_t>(n);
  }
  // The flush must come before the rename, or a crash could leave the target's name on incomplete
  // content.
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, "cannot flush " + temp.string());
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Fail(error, "cannot replace " + path.string());
  }
  SyncFolder(path.parent_path());
  return true;
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string name = path.filename().string();
  int removed = 0;
  std::error_code ec;
  // The error-code overloads end the scan instead of throwing, so a folder that does not exist
  // gives 0.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& entry = it->path();
    const pid_t writer = WriterOf(entry.filename().string(), name);
    if (writer <= 0 || (writer != ::getpid() && IsRunning(writer))) continue;
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails the regular-file test and stays.
    if (::lstat(entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    removed += ::unlink(entry.c_str()) == 0;
  }
  return removed;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  // An empty file sets the fail bit on the buffer, not on the input, so it is returned as an empty
  // string.
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

}  // namespace engine
