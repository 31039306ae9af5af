#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The file side of the save records: encrypted, atomic writes that keep the previous good file
// as "<name>.bak" beside it, and moving undecodable files aside so that nothing overwrites them.
namespace savefile {

// A write of the save file failed; the file on disk is unchanged.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::filesystem::path BackupOf(const std::filesystem::path& file);

// Reads and decrypts a save file. Nothing (after the log line) when it is missing or empty;
// `recordName` names the record in the empty-file line. Throws SaveFormatError or
// SaveDecryptionError for text that does not decode.
std::optional<std::string> ReadPlainText(const std::filesystem::path& file,
                                         std::string_view recordName);

// Encrypts `json` and replaces the file with it atomically. When the current file decodes, it
// becomes the backup first. Throws WriteError.
void Write(const std::filesystem::path& file, std::string_view json);

// Renames an undecodable file to "<name>.unreadable-<UTC time>[-n]", never replacing an
// earlier one. Returns the new path, or nothing when the rename failed (logged).
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

}  // namespace savefile
