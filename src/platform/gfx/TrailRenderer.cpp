/*
 * Keeps the trail's points in order of birth, oldest first. Each late update first drops the aged
 * points from the front, even when not emitting, and then appends the object's position if it has
 * moved far enough.
 */
#include "platform/gfx/TrailRenderer.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"

namespace engine {

void TrailRenderer::DescribeFields(engine::FieldTable& fields) {
  fields.Add("emitting", &TrailRenderer::emitting);
  fields.Add("time", &TrailRenderer::time);
  fields.Add("width", &TrailRenderer::width);
  fields.Add("minVertexDistance", &TrailRenderer::minVertexDistance);
  fields.Add("color", &TrailRenderer::color);
  fields.Add("maxPoints", &TrailRenderer::maxPoints);
}

void TrailRenderer::LateUpdate() {
  const double now = Time::time;
  size_t expired = 0;
  while (expired < m_points.size() && now - m_points[expired].birth > time) ++expired;
  m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(expired));
  if (!emitting) return;
  const Vec3 here = transform().position();
  if (!m_points.empty() && glm::distance(m_points.back().position, here) < minVertexDistance)
    return;
  // At the cap the oldest point makes way, so the vector does not outgrow the room reserved for
  // maxPoints.
  if (m_points.size() >= maxPoints) m_points.erase(m_points.begin());
  m_points.push_back({here, now});
}

}  // namespace engine
