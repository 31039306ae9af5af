/*
 * Converts the challenge progress to a JSON object and back, field by field under the same key
 * names; a key changed on one side only would lose that value on loading.
 */
#include "data/DailyChallengeDataObject.h"

#include <nlohmann/json.hpp>

using jsonfields::Float;
using jsonfields::Read;

jsonfields::Json DailyChallengeDataObject::ToJson() const {
  return {{"challengeType", static_cast<int>(challengeType)},
          {"isAchieved", isAchieved},
          {"isCollected", isCollected},
          {"currentTime", Float(currentTime)},
          {"goalTime", Float(goalTime)},
          {"currentCount", currentCount},
          {"goalCount", goalCount}};
}

DailyChallengeDataObject DailyChallengeDataObject::FromJson(const jsonfields::Json& json) {
  DailyChallengeDataObject d;
  int type = static_cast<int>(d.challengeType);
  Read(json, "challengeType", type);
  // The stored number is never cast straight to the enum: any value other than Timed's leaves the
  // default Accumulate, so a damaged file can't produce an undeclared type.
  if (type == static_cast<int>(ChallengeType::Timed)) d.challengeType = ChallengeType::Timed;
  Read(json, "isAchieved", d.isAchieved);
  Read(json, "isCollected", d.isCollected);
  Read(json, "currentTime", d.currentTime);
  Read(json, "goalTime", d.goalTime);
  Read(json, "currentCount", d.currentCount);
  Read(json, "goalCount", d.goalCount);
  return d;
}
