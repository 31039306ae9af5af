/*
 * Converts the player record to a JSON object and back; a key must be spelled alike in both
 * methods, or its value is dropped on reading.
 */
#include "data/PlayerData.h"

#include <nlohmann/json.hpp>

jsonfields::Json PlayerData::ToJson() const {
  return {{"nickname", nickname},
          {"highscore", highscore},
          {"currency", currency},
          {"premiumCurrency", premiumCurrency},
          {"roundsPlayed", roundsPlayed}};
}

PlayerData PlayerData::FromJson(const jsonfields::Json& json) {
  // Keys that are missing keep the defaults set here.
  PlayerData p;
  jsonfields::Read(json, "nickname", p.nickname);
  jsonfields::Read(json, "highscore", p.highscore);
  jsonfields::Read(json, "currency", p.currency);
  jsonfields::Read(json, "premiumCurrency", p.premiumCurrency);
  jsonfields::Read(json, "roundsPlayed", p.roundsPlayed);
  return p;
}
