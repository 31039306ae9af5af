/*
 * Checks that the render world's lists of meshes, trails, cameras and lights follow the life of
 * the components. One scene is changed step by step and the lists are compared whole, so both
 * membership and order count. Later checks depend on the state the earlier ones left behind.
 */
#include "EngineFixture.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/gfx/RenderWorld.h"
#include "platform/gfx/TrailRenderer.h"

using namespace engine;

namespace {
class RenderWorldTest : public EngineTest {
 protected:
  // Returns a copy, so what a test compares is a snapshot of the list at that moment.
  std::vector<MeshRenderer*> Meshes() { return RenderWorld::Current().meshes.items(); }
};
}  // namespace

// The lists hold exactly the enabled renderers of active objects, in order of joining, as
// they are enabled, disabled, deactivated and removed; templates never join.
TEST_F(RenderWorldTest, ListsFollowEnablingActivationAndRemoval) {
  GameObject* carTemplate = engine().CreateTemplate("Car");
  carTemplate->AddComponent<MeshRenderer>(MeshKind::Box);
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(MeshKind::Box);
  auto* b = engine().Instantiate(*carTemplate)->GetComponent<MeshRenderer>();
  GameObject* parent = GameObject::Create("Parent");
  auto* c = GameObject::Create("C", parent)->AddComponent<MeshRenderer>(MeshKind::Quad);
  EXPECT_EQ(Meshes(), (std::vector<MeshRenderer*>{a, b, c}));

  a->SetEnabled(false);
  // c leaves through its parent; neither its own object nor its enabled flag is touched.
  parent->SetActive(false);
  EXPECT_EQ(Meshes(), (std::vector<MeshRenderer*>{b}));
  a->SetEnabled(true);  // joins again, at the end
  parent->SetActive(true);
  EXPECT_EQ(Meshes(), (std::vector<MeshRenderer*>{b, a, c}));

  // One call destroys a whole object, the other just a component. The lists are read after a
  // frame, when both have taken effect.
  Destroy(&b->gameObject());
  Destroy(c);
  engine().Frame(kFrame);
  EXPECT_EQ(Meshes(), (std::vector<MeshRenderer*>{a}));

  auto* trail = a->gameObject().AddComponent<TrailRenderer>();
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  auto* light = GameObject::Create("Sun")->AddComponent<Light>();
  RenderWorld& world = RenderWorld::Current();
  EXPECT_EQ(world.trails.items(), (std::vector<TrailRenderer*>{trail}));
  EXPECT_EQ(world.cameras.items(), (std::vector<Camera*>{camera}));
  EXPECT_EQ(world.lights.items(), (std::vector<Light*>{light}));
  // Removing the object must take its mesh and its trail out together.
  Destroy(&a->gameObject());
  engine().Frame(kFrame);
  EXPECT_TRUE(world.meshes.items().empty());
  EXPECT_TRUE(world.trails.items().empty());
}
