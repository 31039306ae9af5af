#include "data/SaveFile.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <fmt/format.h>

#include "data/JsonFields.h"
#include "data/MyCrypto.h"
#include "platform/core/Log.h"
#include "platform/device/Files.h"
#include "platform/device/WallClock.h"

namespace savefile {

namespace {

// True when the file holds a record this installation can read back.
bool Decodes(const std::string& cipherText) {
  try {
    const auto plain = MyCrypto::Decrypt(cipherText);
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

std::optional<std::string> ReadPlainText(const std::filesystem::path& file,
                                         std::string_view recordName) {
  std::error_code ec;
  const auto text =
      std::filesystem::is_regular_file(file, ec) ? engine::ReadWholeFile(file) : std::nullopt;
  if (!text) {
    engine::Log::Error("ReadFromFile(" + file.string() +
                       ") -- file not found, returning new object");
    return std::nullopt;
  }
  if (text->empty()) {
    engine::Log::Error("File: '" + file.string() + "' is empty. Returning default " +
                       std::string(recordName));
    return std::nullopt;
  }
  return MyCrypto::Decrypt(*text);
}

void Write(const std::filesystem::path& file, std::string_view json) {
  const std::string cipherText = MyCrypto::Encrypt(json);
  if (const auto current = engine::ReadWholeFile(file); current && Decodes(*current))
    KeepAsBackup(file, *current);
  std::string error;
  if (!engine::WriteFileAtomically(file, cipherText, &error)) throw WriteError(error);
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
