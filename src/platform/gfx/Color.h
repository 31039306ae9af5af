/*
 * Defines the colour value shared by materials, lights and cameras, with its JSON conversions and
 * blending. Channels are plain floats that the constructors do not clamp, so keeping them in range
 * is up to the caller.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace engine {

// A linear RGBA colour, each channel 0 to 1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  // From 0xRRGGBB.
  static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
    // Shifts each byte down and divides by 255, with no gamma curve: 0x6fb7e0 gives 111, 183 and
    // 224, about 0.44, 0.72 and 0.88.
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
  }

  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  // Compares channels exactly, so computed colours that look alike can differ.
  bool operator==(const Color&) const = default;
};

// Colours in data: "#RRGGBB", or [r, g, b] / [r, g, b, a] with channels 0 to 1.
void from_json(const nlohmann::json& j, Color& color);
void to_json(nlohmann::json& j, const Color& color);

inline Color Lerp(const Color& x, const Color& y, float t) {
  // Clamping prevents overshoot: t = 2 gives y, not a colour beyond it.
  t = Clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

}  // namespace engine
