#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Rotation from Euler angles in degrees, applied about Z, then X, then Y (roll, pitch, yaw).
// A positive yaw turns +Z towards +X; a positive pitch tips +Z downwards.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// The Euler angles in degrees (each in [0, 360)) of a rotation, inverse of Euler().
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward (+Z) is `forward` and whose up leans towards `up`.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// Signed angle in degrees from `from` to `to` about `axis` (positive: clockwise seen along axis).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
float Angle(const Vec3& from, const Vec3& to);
// Angle in degrees wrapped to (-180, 180].
float WrapAngle(float degrees);

// The double nearest the shortest decimal that reads back as `value`: 0.1f writes as 0.1.
double ShortestDecimal(float value);

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta) {
  if (target - current > maxDelta) return current + maxDelta;
  if (current - target > maxDelta) return current - maxDelta;
  return target;
}

// Critically damped smoothing of `current` towards `target` over about `smoothTime` seconds
// (the usual game-maths smooth-damp, no speed cap); `velocity` carries over between calls. A
// step that would pass the target stops on it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float dt);

}  // namespace engine

// Vectors in data are arrays: [x, y] and [x, y, z].
template <>
struct nlohmann::adl_serializer<engine::Vec2> {
  static void to_json(nlohmann::json& j, const engine::Vec2& v);
  static void from_json(const nlohmann::json& j, engine::Vec2& v);
};
template <>
struct nlohmann::adl_serializer<engine::Vec3> {
  static void to_json(nlohmann::json& j, const engine::Vec3& v);
  static void from_json(const nlohmann::json& j, engine::Vec3& v);
};
