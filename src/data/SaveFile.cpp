#include "data/SaveFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DateTimeText.h"
#include "data/JsonFields.h"
#include "data/MyCrypto.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/device/Files.h"
#include "platform/device/WallClock.h"

namespace savefile {

namespace {
// What this process wrote last to each file: a current file equal to it is known to be good
// without decrypting it again. Saves run on the main thread only.
std::map<std::filesystem::path, std::string>& LastWritten() {
  static std::map<std::filesystem::path, std::string> written;
  return written;
}
const engine::ProcessState::Reset kResetLastWritten([] { LastWritten().clear(); });

// True when the file holds a record this installation can read back.
bool Decodes(const std::string& cipherText) {
  try {
    const auto plain = Decode(cipherText);
    return plain && jsonfields::Json::accept(*plain);
  } catch (const std::exception&) {
    return false;
  }
}

// Makes the current file the backup: a hard link renamed into place, so the backup is replaced
// in one step and the current file is never missing; a copy where links are not supported.
void KeepAsBackup(const std::filesystem::path& file, const std::string& content) {
  const std::filesystem::path backup = BackupOf(file);
  const std::filesystem::path temp = backup.string() + ".tmp" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  if (::link(file.c_str(), temp.c_str()) == 0 && ::rename(temp.c_str(), backup.c_str()) == 0)
    return;
  ::unlink(temp.c_str());
  std::string error;
  if (!engine::WriteFileAtomically(backup, content, &error))
    engine::Log::Warning("Save backup " + backup.string() + " not written: " + error);
}

}  // namespace

std::filesystem::path BackupOf(const std::filesystem::path& file) { return file.string() + ".bak"; }

std::string Encode(std::string_view json) { return MyCrypto::Encrypt(json); }

std::optional<std::string> Decode(std::string_view text) { return MyCrypto::Decrypt(text); }

int CompareAge(const SaveAge& a, const SaveAge& b) {
  if (a.saveNumber > 0 && b.saveNumber > 0)
    return a.saveNumber < b.saveNumber ? -1 : (a.saveNumber > b.saveNumber ? 1 : 0);
  return DateTimeText::CompareRecordTimes(a.timeStamp, b.timeStamp);
}

void TidyUp(const std::filesystem::path& file) {
  for (const std::filesystem::path& kept : {file, BackupOf(file)}) {
    if (const int removed = engine::RemoveStaleTemporaries(kept))
      engine::Log::Warning(
          fmt::format("Removed {} unfinished save file(s) beside {}", removed, kept.string()));
    struct stat info {};
    if (::lstat(kept.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077))
      ::chmod(kept.c_str(), info.st_mode & 0700);
  }
}

std::optional<std::string> ReadPlainText(const std::filesystem::path& file,
                                         std::string_view recordName) {
  std::error_code ec;
  const auto text =
      std::filesystem::is_regular_file(file, ec) ? engine::ReadWholeFile(file) : std::nullopt;
  if (!text) {
    // A first start has no save yet: nothing is wrong.
    engine::Log::Info("ReadFromFile(" + file.string() +
                      ") -- file not found, returning new object");
    return std::nullopt;
  }
  if (text->empty()) {
    engine::Log::Error("File: '" + file.string() + "' is empty. Returning default " +
                       std::string(recordName));
    return std::nullopt;
  }
  return Decode(*text);
}

void Write(const std::filesystem::path& file, std::string_view json) {
  std::map<std::filesystem::path, std::string>& lastWritten = LastWritten();
  const std::string cipherText = Encode(json);
  if (const auto current = engine::ReadWholeFile(file);
      current && !current->empty() && (lastWritten[file] == *current || Decodes(*current)))
    KeepAsBackup(file, *current);
  std::string error;
  if (!engine::WriteFileAtomically(file, cipherText, &error)) throw WriteError(error);
  lastWritten[file] = cipherText;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
  const std::time_t now = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  const std::string stem =
      fmt::format("{}.unreadable-{:04}{:02}{:02}T{:02}{:02}{:02}Z", file.string(),
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  for (int n = 0; n < 1000; ++n) {
    const std::filesystem::path target = n == 0 ? stem : stem + "-" + std::to_string(n);
    // link() refuses an existing target, so an earlier file is never replaced.
    if (::link(file.c_str(), target.c_str()) == 0) {
      ::unlink(file.c_str());
      engine::Log::Warning("Unreadable save file kept as " + target.string());
      return target;
    }
    if (errno == EEXIST) continue;
    // No hard links on this file system: rename, after checking that the name is free.
    std::error_code ec;
    if (!std::filesystem::exists(target, ec) && ::rename(file.c_str(), target.c_str()) == 0) {
      engine::Log::Warning("Unreadable save file kept as " + target.string());
      return target;
    }
    break;
  }
  engine::Log::Error("Unreadable save file " + file.string() + " could not be moved aside");
  return std::nullopt;
}

}  // namespace savefile
