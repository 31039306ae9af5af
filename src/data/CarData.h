/*
 * Holds one car's identity, ownership, play statistics and upgrade levels as a plain value with
 * memberwise equality; the garage update in DataManager fills it from a CarItem and matches
 * records to cars by Id alone.
 */
#pragma once

#include <cstdint>
#include <string>

#include "data/JsonFields.h"
#include "platform/gfx/Color.h"

// The saved state of one car definition.
struct CarData {
  std::string Id;
  int32_t tier = 0;
  std::string carItemName;
  bool owned = false;
  bool selected = false;
  float timePlayed = 0.0f;
  int32_t carHighScore = 0;
  int32_t copsDestroyed = 0;
  int32_t upgradeLevelMaxPower = 0;
  int32_t upgradeLevelMaxVel = 0;
  int32_t upgradeLevelRotSpeed = 0;
  int32_t upgradeLevelMaxRotSpeed = 0;
  engine::Color color = engine::Color::Clear();

  jsonfields::Json ToJson() const;
  static CarData FromJson(const jsonfields::Json& json);
  bool operator==(const CarData&) const = default;
};
