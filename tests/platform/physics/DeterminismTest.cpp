/*
 * Plays one crowded physics scene twice, tearing the fixture down and setting it up again in
 * between, and compares the bodies' final poses bit for bit.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"

using engine::Vec3;

// Cars pushed forward every step into a stack of boxes, with a trigger on each car.
class Pusher : public engine::ComponentOf<Pusher> {
 public:
  void FixedUpdate() override {
    auto* body = GetComponent<engine::Rigidbody>();
    body->AddForce(transform().forward() * 20000.0f);
    transform().Rotate({0, 0.1f, 0});
  }
};

class DeterminismTest : public PhysicsTest {
 protected:
  std::vector<float> RunScene() {
    Ground();
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
      engine::Rigidbody* car = Box("Car", {i * 4.0f - 10, 0.6f, -10}, {2, 1.2f, 4}, 1200.0f);
      // Turning about y stays free, because Pusher steers that way.
      car->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                          engine::RigidbodyConstraints::FreezeRotationZ);
      car->gameObject().AddComponent<Pusher>();
      engine::GameObject* zone = engine::GameObject::Create("Zone", &car->gameObject());
      zone->AddComponent<engine::BoxCollider>(Vec3(3, 1, 6))->SetIsTrigger(true);
      bodies.push_back(car);
    }
    // Integer division stacks three rows of four: crate 6 starts at x 0, y 1.5, z 5.
    for (int i = 0; i < 12; ++i) bodies.push_back(Box("Crate", {(i % 4) - 2.0f, 0.5f + i / 4, 5}));
    Steps(1000);
    std::vector<float> poses;
    for (engine::Rigidbody* b : bodies) {
      const Vec3 p = b->transform().position();
      const engine::Quat q = b->transform().rotation();
      // Seven floats per body, cars before crates; the test's indexing relies on this layout.
      poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return poses;
  }
};

TEST_F(DeterminismTest, SameSceneTwiceGivesBitIdenticalPoses) {
  const std::vector<float> first = RunScene();
  TearDown();
  // The TearDown that gtest runs after the test pairs with this second SetUp.
  SetUp();
  const std::vector<float> second = RunScene();
  ASSERT_EQ(first.size(), second.size());
  // Compares bytes, so 0.0 and -0.0 would count as different.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The scene did something: the cars pushed crates off their places.
  float pushed = 0.0f;
  // Starts past the six cars and reads z, which for crate 6 is at index 44.
  for (size_t crate = 6; crate < first.size() / 7; ++crate)
    pushed = std::max(pushed, std::abs(first[crate * 7 + 2] - 5.0f));
  EXPECT_GT(pushed, 1.0f);
}
