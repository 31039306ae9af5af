#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SpareBuffers.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/RenderWorld.h"

namespace engine {

// A ribbon left behind its object (skid marks). While emitting, a point is added whenever the
// object has moved `minVertexDistance` from the last one; points fade out and go after `time`
// seconds of game time. What is drawn stays when emitting stops, until it ages away.
class TrailRenderer : public ComponentOf<TrailRenderer>, public RenderListed {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  struct Point {
    Vec3 position;
    double birth;  // game time
  };

  bool emitting = true;
  float time = 2.0f;
  float width = 0.25f;
  float minVertexDistance = 0.2f;
  Color color = Color(0.1f, 0.1f, 0.1f, 0.8f);
  size_t maxPoints = 256;

  const std::vector<Point>& points() const { return m_points; }
  void Clear() { m_points.clear(); }

  // Its buffer is kept for the next trail.
  ~TrailRenderer() override { SpareBuffers<Point>::Give(m_points); }

  // The room for a full trail is taken once (or from a trail that went), so emitting never
  // allocates.
  void OnEnable() override {
    SpareBuffers<Point>::Take(m_points, maxPoints);
    m_points.reserve(maxPoints);
    RenderWorld::Current().trails.Add(*this);
  }
  void OnDisable() override {
    m_points.clear();
    RenderWorld::Current().trails.Remove(*this);
  }
  void LateUpdate() override;

 private:
  std::vector<Point> m_points;
};

}  // namespace engine
