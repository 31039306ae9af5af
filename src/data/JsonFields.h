#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// Lenient field readers for the save records: a missing key, or a value of the wrong kind,
// leaves the field at the value it already holds.
namespace jsonfields {

using Json = nlohmann::ordered_json;

void Read(const Json& object, const char* key, std::string& field);
void Read(const Json& object, const char* key, int& field);
void Read(const Json& object, const char* key, float& field);
void Read(const Json& object, const char* key, bool& field);
// The member object or array under `key`, or null when it is missing or not of that kind.
const Json* Object(const Json& object, const char* key);
const Json* Array(const Json& object, const char* key);

// A float32 as the decimal that prints it shortest (0.3f is written 0.3, not 0.30000001).
Json Float(float value);

// Parses record JSON; throws SaveFormatError for text that is not a JSON object.
Json ParseObject(const std::string& text);

}  // namespace jsonfields
