/*
 * Converts a car's record to JSON and back. Both directions must use the same keys and the same
 * nesting, or a value written by one is not found by the other, so a new field needs a line in
 * each function.
 */
#include "data/CarData.h"

#include <nlohmann/json.hpp>

using jsonfields::Float;
using jsonfields::Read;

jsonfields::Json CarData::ToJson() const {
  // Pairs that start with a string become the members of a JSON object; the inner braces make the
  // colour an object of its own.
  return {{"Id", Id},
          {"tier", tier},
          {"carItemName", carItemName},
          {"owned", owned},
          {"selected", selected},
          {"timePlayed", Float(timePlayed)},
          {"carHighScore", carHighScore},
          {"copsDestroyed", copsDestroyed},
          {"upgradeLevelMaxPower", upgradeLevelMaxPower},
          {"upgradeLevelMaxVel", upgradeLevelMaxVel},
          {"upgradeLevelRotSpeed", upgradeLevelRotSpeed},
          {"upgradeLevelMaxRotSpeed", upgradeLevelMaxRotSpeed},
          {"color",
           {{"r", Float(color.r)},
            {"g", Float(color.g)},
            {"b", Float(color.b)},
            {"a", Float(color.a)}}}};
}

CarData CarData::FromJson(const jsonfields::Json& json) {
  CarData c;
  Read(json, "Id", c.Id);
  Read(json, "tier", c.tier);
  Read(json, "carItemName", c.carItemName);
  Read(json, "owned", c.owned);
  Read(json, "selected", c.selected);
  Read(json, "timePlayed", c.timePlayed);
  Read(json, "carHighScore", c.carHighScore);
  Read(json, "copsDestroyed", c.copsDestroyed);
  Read(json, "upgradeLevelMaxPower", c.upgradeLevelMaxPower);
  Read(json, "upgradeLevelMaxVel", c.upgradeLevelMaxVel);
  Read(json, "upgradeLevelRotSpeed", c.upgradeLevelRotSpeed);
  Read(json, "upgradeLevelMaxRotSpeed", c.upgradeLevelMaxRotSpeed);
  // The colour's channels are read one level down. When no such object is found, the colour keeps
  // the value of a default CarData.
  if (const jsonfields::Json* color = jsonfields::Object(json, "color")) {
    Read(*color, "r", c.color.r);
    Read(*color, "g", c.color.g);
    Read(*color, "b", c.color.b);
    Read(*color, "a", c.color.a);
  }
  return c;
}
