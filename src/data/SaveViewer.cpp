/*
 * Turns a player record into one report line and a save file into its plain JSON. DecryptedText
 * reads the file whole and decrypts it, reporting each way to fail through `error` and a false
 * return, not an exception.
 */
#include "data/SaveViewer.h"

#include <fmt/format.h>

#include "data/MyCrypto.h"
#include "platform/device/Files.h"

namespace {
// Quotes, backslashes and control characters are escaped; other bytes, UTF-8 included, pass as
// they are. A quote followed by a newline becomes \"\x0a.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // As a signed char, a UTF-8 byte would be negative and count as a control character.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\x{:02x}", u);
    else
      out += c;
  }
  return out + "\"";
}
}  // namespace

std::string SaveViewer::ProfileLine(const PlayerData& player) {
  return fmt::format("profile coins={} gems={} highscore={} nickname={}", player.currency,
                     player.premiumCurrency, player.highscore, Quoted(player.nickname));
}

bool SaveViewer::DecryptedText(const std::filesystem::path& file, std::string& json,
                               std::string& error) {
  std::error_code ec;
  // The error_code overload keeps the check from throwing, and a directory counts as no file.
  const auto text =
      std::filesystem::is_regular_file(file, ec) ? engine::ReadWholeFile(file) : std::nullopt;
  if (!text) {
    error = "no save file at " + file.string();
    return false;
  }
  try {
    const auto plain = text->empty() ? std::nullopt : MyCrypto::Decrypt(*text);
    if (!plain) {
      error = "the save file " + file.string() + " is empty or truncated";
      return false;
    }
    json = *plain;
    return true;
  } catch (const std::exception& e) {
    error = "the save file " + file.string() + " cannot be decoded: " + e.what();
    return false;
  }
}
