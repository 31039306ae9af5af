#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens web addresses and the game's own documents with the system's handler ("xdg-open",
// started with an argument vector, never through a shell). Only http and https addresses
// without spaces or control characters, and documents inside the assets folder, are opened;
// anything else is refused and logged.
class Links {
 public:
  static bool Open(const std::string& url);
  static bool IsOpenable(std::string_view url);
  // Opens a document shipped with the game (the terms, the privacy policy) with the system's
  // viewer: a relative path inside the assets folder, made of plain names (letters, digits,
  // '.', '-', '_' between slashes, no ".."), naming an existing file. Anything else is refused
  // and logged.
  static bool OpenGameFile(const std::string& relativePath);
  // Percent-encodes text for use inside an address (a user name in a query).
  static std::string Encode(std::string_view text);
  // Replaces the system handler (tests); an empty function restores it.
  static void SetHandler(std::function<void(const std::string&)> handler);
};

}  // namespace engine
