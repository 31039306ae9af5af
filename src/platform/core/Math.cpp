/*
 * Turns angles into rotations and back, smooths values towards a target, and converts vectors to
 * and from JSON arrays. Euler and EulerAngles share one axis order, so a change to either needs
 * the matching change in the other. Both SmoothDamp overloads run one template, and the JSON
 * writers pass each component through ShortestDecimal so that files hold short numbers.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

double ShortestDecimal(float value) {
  char text[32];
  // to_chars writes the fewest digits that read back as the same float and adds no terminator,
  // hence the byte kept free for strtod.
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

Quat Euler(float x, float y, float z) {
  const Quat qx = glm::angleAxis(x * kDegToRad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(y * kDegToRad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(z * kDegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative angle such as -0.000001 rounds to exactly 360 once 360 is added, which lies
  // outside [0, 360).
  if (d >= 360.0f) d = 0.0f;
  return d;
}
}  // namespace

Vec3 EulerAngles(const Quat& q) {
  // Decomposes R = Ry * Rx * Rz. With m the rotation matrix: m[2][1] = -sin(x) (column 2, row 1).
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the entry just past 1, where asin gives NaN.
  const float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sinX);
  float y, z;
  // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same axis
  // and only their combination can be read. Roll is then fixed at 0 and yaw takes the whole turn.
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // An up parallel to forward gives no right vector. Looking along +Y with the default up falls
  // back to +Z here, so right becomes -X and up +Z. If forward lies along Z as well, +X serves.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-12f) return 0.0f;
  return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  const float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

float WrapAngle(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod leaves a value between -360 and 360, so one turn is enough: 270 becomes -90, and -180
  // becomes 180.
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

namespace {
// Whether a step ended past the target, moving on the way it came. A number compares signs
// (so a start on the target with some speed left stops there); a vector compares directions.
bool Passed(float towardsTarget, float beyondTarget) {
  return (towardsTarget > 0.0f) == (beyondTarget > 0.0f);
}
bool Passed(const Vec3& towardsTarget, const Vec3& beyondTarget) {
  return glm::dot(towardsTarget, beyondTarget) > 0.0f;
}

template <typename T>
T SmoothDampOf(const T& current, const T& target, T& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays within (0, 1] for a dt of zero or more, so a long step cannot
  // blow up. From 0 towards 10 at rest, with smoothTime 1 and dt 0.5: x is 1, decay about 0.368,
  // temp -10, the new velocity about 7.37 and the output about 2.63.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const T change = current - target;
  const T temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  T output = target + (change + temp) * decay;
  if (Passed(target - current, output - target)) {
    output = target;
    // Left as it was, the speed would carry the next call past the target.
    velocity = T(0.0f);
  }
  return output;
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  return SmoothDampOf(current, target, velocity, smoothTime, dt);
}
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float dt) {
  return SmoothDampOf(current, target, velocity, smoothTime, dt);
}

}  // namespace engine

void nlohmann::adl_serializer<engine::Vec2>::to_json(nlohmann::json& j, const engine::Vec2& v) {
  j = {engine::ShortestDecimal(v.x), engine::ShortestDecimal(v.y)};
}
void nlohmann::adl_serializer<engine::Vec2>::from_json(const nlohmann::json& j, engine::Vec2& v) {
  if (!j.is_array() || j.size() != 2) throw std::invalid_argument("wants [x, y], not " + j.dump());
  v = {j[0].get<float>(), j[1].get<float>()};
}
void nlohmann::adl_serializer<engine::Vec3>::to_json(nlohmann::json& j, const engine::Vec3& v) {
  j = {engine::ShortestDecimal(v.x), engine::ShortestDecimal(v.y), engine::ShortestDecimal(v.z)};
}
void nlohmann::adl_serializer<engine::Vec3>::from_json(const nlohmann::json& j, engine::Vec3& v) {
  if (!j.is_array() || j.size() != 3)
    throw std::invalid_argument("wants [x, y, z], not " + j.dump());
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
