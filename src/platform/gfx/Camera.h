#pragma once

#include "platform/core/Component.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/RenderWorld.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An orthographic camera looking along its object's forward (+Z), +X to the right of the
// picture and +Y up. `orthographicSize` is half the picture's height in world units. The aspect
// (width / height) follows the screen (or the target texture) unless set.
// Viewport points run 0 to 1 from the bottom-left; screen points are pixels from the
// bottom-left; both carry in z the distance in front of the camera.
class Camera : public ComponentOf<Camera>, public RenderListed {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor = Color::Hex(0x6fb7e0);
  RenderTexturePtr targetTexture;  // draws there instead of the screen when set
  int depth = 0;                   // cameras draw in increasing depth

  // The main camera: the first active one tagged "MainCamera", else the first active one.
  static Camera* main();

  void OnEnable() override { RenderWorld::Current().cameras.Add(*this); }
  void OnDisable() override { RenderWorld::Current().cameras.Remove(*this); }

  float aspect() const;
  void SetAspect(float aspect) { m_aspect = aspect; }
  void ResetAspect() { m_aspect = 0.0f; }
  int pixelWidth() const;
  int pixelHeight() const;

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;
  Ray ScreenPointToRay(const Vec2& screen) const;

  // World to camera space (left-handed, +Z forward) and camera space to GL clip space.
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;

 private:
  float m_aspect = 0.0f;  // 0: follows the picture
};

}  // namespace engine
