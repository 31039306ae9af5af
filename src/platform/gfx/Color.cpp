/*
 * Reads colours from JSON as hex text or number arrays, throwing std::invalid_argument for a wrong
 * form, and writes them as four-number arrays, which the reader accepts.
 */
#include "platform/gfx/Color.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

void from_json(const nlohmann::json& j, Color& color) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    unsigned rgb = 0;
    // The '#' is optional.
    const char* first = text.data() + (text.starts_with('#') ? 1 : 0);
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, rgb, 16);
    // Parsing stops at the first non-hex character, so "12345g" fails on the end check and "#fff"
    // on the length check.
    if (error != std::errc() || end != last || last - first != 6)
      throw std::invalid_argument("colour \"" + text + "\" is not #RRGGBB");
    color = Color::Hex(rgb);
    return;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4)
    throw std::invalid_argument("colour " + j.dump() + " is not \"#RRGGBB\" or [r, g, b, a]");
  color = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
           j.size() > 3 ? j[3].get<float>() : 1.0f};
}

void to_json(nlohmann::json& j, const Color& color) {
  j = {ShortestDecimal(color.r), ShortestDecimal(color.g), ShortestDecimal(color.b),
       ShortestDecimal(color.a)};
}

}  // namespace engine
