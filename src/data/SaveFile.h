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

// The stored text of record JSON (the file cipher), and back. Decode gives nothing when the
// length is not a multiple of 4, and throws SaveFormatError or SaveDecryptionError for text that
// does not decode.
std::string Encode(std::string_view json);
std::optional<std::string> Decode(std::string_view text);

// How old a save is: its save number (0 in saves of earlier versions) and its time stamp.
struct SaveAge {
  int saveNumber = 0;
  std::string_view timeStamp;
};
// Negative, 0 or positive as `a` was saved before, with or after `b`: by save number when both
// have one, else by time stamp (0, and an error line, when either stamp does not parse).
int CompareAge(const SaveAge& a, const SaveAge& b);

// Start-up care of a save file: removes the temporary files that a kill mid-save left beside it
// and its backup, and leaves both readable by their owner only.
void TidyUp(const std::filesystem::path& file);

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
