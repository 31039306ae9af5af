/*
 * Stateless front for gameplay code: each call reaches the PhysicsWorld that is current at that
 * moment, so settings and layer names belong to that world.
 */
#include "platform/physics/Physics.h"

namespace engine {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  // The hit details are filled in and dropped; only the yes or no is returned.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> results;
  // The list comes back sorted by physicsId, and empty when the radius is not above zero.
  PhysicsWorld::Current().OverlapSphere(center, radius, results, layerMask, triggers);
  return results;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // With valid layers this refilters every object in the world, even if the setting was already
  // so.
  PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
}

Vec3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics::SetGravity(const Vec3& gravity) { PhysicsWorld::Current().SetGravity(gravity); }

int LayerMask::NameToLayer(std::string_view name) {
  return PhysicsWorld::Current().NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) { return PhysicsWorld::Current().LayerToName(layer); }

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  // With the initial names, "Default" (0) and "Water" (4) give 1 | 16 = 17. The check skips -1,
  // since a negative shift is undefined.
  for (std::string_view name : names)
    if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return mask;
}

}  // namespace engine
