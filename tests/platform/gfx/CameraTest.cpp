/*
 * Places one orthographic camera above the ground and checks that its conversions between world,
 * viewport, screen, ray and clip space agree with each other. The expected numbers rest on a 1280
 * by 720 screen and on the size set in SetUp. The last test covers which camera counts as the main
 * one.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "EngineFixture.h"
#include "platform/gfx/Camera.h"
#include "platform/input/Input.h"

using namespace engine;

namespace {

// The rig's view: an orthographic camera high above, tilted down and turned.
class CameraTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base class has to set up the engine before objects can be created.
    EngineTest::SetUp();
    GameObject* rig = GameObject::Create("Main Camera");
    rig->SetTag("MainCamera");
    rig->transform().SetPosition({3, 40, -30});
    rig->transform().SetRotation(Euler(55, 30, 0));
    camera = rig->AddComponent<Camera>();
    // This is half the height of the view, so the picture shows 24 units from bottom to top and,
    // at 16:9, about 42.7 across.
    camera->orthographicSize = 12;
  }
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(CameraTest, WorldViewportAndScreenPointsRoundTrip) {
  for (const Vec3 world : {Vec3(0, 0, 0), Vec3(7.5f, 0, 11), Vec3(-4, 2, -3)}) {
    const Vec3 viewport = camera->WorldToViewportPoint(world);
    // The viewport point keeps the depth in z; without it the way back could not find the one
    // point along the line of sight.
    const Vec3 back = camera->ViewportToWorldPoint(viewport);
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
    const Vec3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, viewport.x * 1280, 1e-2f);
    EXPECT_NEAR(screen.y, viewport.y * 720, 1e-2f);
    EXPECT_GT(screen.z, 0.0f);  // in front of the camera
  }
}

TEST_F(CameraTest, ScreenRayHitsTheGroundWhereThePointWasSeen) {
  const Vec3 ground(6, 0, 9);
  const Vec3 screen = camera->WorldToScreenPoint(ground);
  const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
  // Solves origin.y + t * direction.y = 0 for the ground plane. The camera is tilted 55 degrees
  // down, so direction.y is not zero.
  const float t = -ray.origin.y / ray.direction.y;
  EXPECT_NEAR(glm::distance(ray.GetPoint(t), ground), 0.0f, 1e-3f);
}

TEST_F(CameraTest, OrientationMatchesThePicture) {
  // The camera's right is to the right of the picture, its up at the top, its view straight ahead
  // in the centre.
  const Transform& t = camera->transform();
  const Vec3 centre = t.position() + t.forward() * 20.0f;
  EXPECT_NEAR(camera->WorldToViewportPoint(centre).x, 0.5f, 1e-4f);
  EXPECT_NEAR(camera->WorldToViewportPoint(centre).y, 0.5f, 1e-4f);
  EXPECT_GT(camera->WorldToViewportPoint(centre + t.right()).x, 0.5f);
  EXPECT_GT(camera->WorldToViewportPoint(centre + t.up()).y, 0.5f);
  // Half the picture's height is the orthographic size; the width follows the aspect.
  EXPECT_NEAR(camera->WorldToViewportPoint(centre + t.up() * 12.0f).y, 1.0f, 1e-4f);
  // Half the width is 12 * 16 / 9, about 21.3 units, which reaches the right edge at 1.
  EXPECT_NEAR(camera->WorldToViewportPoint(centre + t.right() * 12.0f * (16.0f / 9.0f)).x, 1.0f,
              1e-4f);
}

TEST_F(CameraTest, ProjectionMatricesAgreeWithViewportPoints) {
  // The product applies from right to left: world to camera first, then camera to clip space.
  const Mat4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix();
  for (const Vec3 world : {Vec3(1, 0, 2), Vec3(-9, 0, 14), Vec3(5, 3, -6)}) {
    const Vec4 c = clip * Vec4(world, 1.0f);
    const Vec3 viewport = camera->WorldToViewportPoint(world);
    // Clip coordinates run from -1 to 1 and viewport ones from 0 to 1, so -1 becomes 0, 0 becomes
    // 0.5 and 1 becomes 1.
    EXPECT_NEAR(c.x / c.w * 0.5f + 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR(c.y / c.w * 0.5f + 0.5f, viewport.y, 1e-4f);
    EXPECT_GT(c.z / c.w, -1.0f);  // inside the depth range
    EXPECT_LT(c.z / c.w, 1.0f);
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
  GameObject* other = GameObject::Create("Minimap");
  auto* minimap = other->AddComponent<Camera>();
  // Both cameras are active here, so the tag decides; the untagged one is used only when the
  // tagged one is inactive.
  EXPECT_EQ(Camera::main(), camera);
  camera->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), minimap);
  other->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}
