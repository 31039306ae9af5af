/*
 * Reads typed fields out of parsed JSON and prepares floats for writing. The readers find their
 * value through Member and assign only when its kind fits, so callers set defaults first and need
 * no error handling. ParseObject is the strict step before them: text that is no JSON object stops
 * there with an exception.
 */
#include "data/JsonFields.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/MyCrypto.h"

namespace jsonfields {

namespace {
// The pointer refers into `object`, so it is valid only while that JSON value lives unchanged.
const Json* Member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
}  // namespace

// A JSON null empties the string, whereas the number and boolean readers leave their field alone
// on null.
void Read(const Json& object, const char* key, std::string& field) {
  const Json* value = Member(object, key);
  if (!value) return;
  if (value->is_string())
    field = value->get<std::string>();
  else if (value->is_null())
    field.clear();
}

// Fractions are cut toward zero (2.9 gives 2, -2.9 gives -2). The whole number 4294967301 is 2^32
// + 5 and gives 5.
void Read(const Json& object, const char* key, int& field) {
  const Json* value = Member(object, key);
  if (!value || !value->is_number()) return;
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // Checked before the cast, because converting a double outside the int range is undefined
    // behaviour.
    if (std::isfinite(d) && d >= std::numeric_limits<int>::min() &&
        d <= std::numeric_limits<int>::max())
      field = static_cast<int>(d);
    return;
  }
  // Whole numbers out of the 32-bit range keep their low bits, as a 64-bit to 32-bit cast does.
  field =
      static_cast<int>(value->is_number_unsigned() ? static_cast<int64_t>(value->get<uint64_t>())
                                                   : value->get<int64_t>());
}

void Read(const Json& object, const char* key, float& field) {
  const Json* value = Member(object, key);
  if (value && value->is_number()) field = value->get<float>();
}

void Read(const Json& object, const char* key, bool& field) {
  const Json* value = Member(object, key);
  if (value && value->is_boolean()) field = value->get<bool>();
}

const Json* Object(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  return value && value->is_object() ? value : nullptr;
}

const Json* Array(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  return value && value->is_array() ? value : nullptr;
}

Json Float(float value) {
  // JSON has no NaN or infinity, so these are written as 0.
  if (!std::isfinite(value)) return 0.0;
  return std::stod(fmt::format("{}", value));
}

Json ParseObject(const std::string& text) {
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object())
    throw SaveFormatError("the save text is not a JSON object");
  return parsed;
}

}  // namespace jsonfields
