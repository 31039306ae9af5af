#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens web addresses with the system's handler ("xdg-open", started with an argument vector,
// never through a shell). Only http and https addresses without spaces or control characters
// are opened; anything else is refused and logged.
class Links {
 public:
  static bool Open(const std::string& url);
  static bool IsOpenable(std::string_view url);
  // Percent-encodes text for use inside an address (a user name in a query).
  static std::string Encode(std::string_view text);
  // Replaces the system handler (tests); an empty function restores it.
  static void SetHandler(std::function<void(const std::string&)> handler);
};

}  // namespace engine
