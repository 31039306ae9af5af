/*
 * Converts points between world, viewport and screen space for an orthographic camera and builds
 * the matrices for drawing. The screen conversions go through the viewport ones, which take the
 * visible width from aspect() and the height from orthographicSize. Pixel sizes come from the
 * target texture if there is one, otherwise from the screen.
 */
#include "platform/gfx/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/input/Input.h"

namespace engine {

void Camera::DescribeFields(engine::FieldTable& fields) {
  fields.Add("orthographicSize", &Camera::orthographicSize);
  fields.Add("nearClipPlane", &Camera::nearClipPlane);
  fields.Add("farClipPlane", &Camera::farClipPlane);
  fields.Add("backgroundColor", &Camera::backgroundColor);
  fields.Add("targetTexture", &Camera::targetTexture);
  fields.Add("depth", &Camera::depth);
  fields.Add("aspect", &Camera::m_aspect);
}

Camera* Camera::main() {
  // Without a running engine there is nothing to search, so callers must expect null here as well
  // as when no camera is active.
  if (!Engine::HasCurrent()) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : Engine::Current().FindObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const {
  return targetTexture ? targetTexture->width() : Input::screenWidth();
}
int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : Input::screenHeight();
}

float Camera::aspect() const {
  // Zero or less means no fixed aspect. The pixel ratio is then used, with 1 standing in when the
  // height is zero.
  if (m_aspect > 0.0f) return m_aspect;
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Transform& t = transform();
  // Undoes the camera's position and then its rotation; the object's scale plays no part.
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect();
  // With size 5 and aspect 2 the half width is 10, so a local x of 5 gives 0.5 + 0.25 = 0.75.
  // ViewportToWorldPoint reverses this: 0.25 * 2 * 5 * 2 = 5.
  return {0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Transform& t = transform();
  const Vec3 local((viewport.x - 0.5f) * 2.0f * orthographicSize * aspect(),
                   (viewport.y - 0.5f) * 2.0f * orthographicSize, viewport.z);
  return t.position() + t.rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint({screen.x / static_cast<float>(pixelWidth()),
                               screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  // Orthographic rays are all parallel, so only the origin varies, and it lies on the near plane.
  return {ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane}), transform().forward()};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  return ViewportPointToRay(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())});
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Leaves out scale, matching WorldToViewportPoint, so a scaled object does not stretch the
  // picture.
  const Mat4 cameraToWorld =
      glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  const float h = orthographicSize;
  const float w = orthographicSize * aspect();
  // Maps the near plane to depth -1 and the far plane to 1.
  return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
}

}  // namespace engine
