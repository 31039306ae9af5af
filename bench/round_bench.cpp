// The whole frame (game logic and physics) of a stress round with the police count held at 30
// and at 300, side by side with bare Bullet stepping the same bodies at the same cadence.
// Counters: mean and p99 frame time (ms), speed as a multiple of real time, heap allocations
// per frame in frames that create no object, and the ratio to bare Bullet.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "app/HeadlessRunner.h"
#include "car/PlayerCollisionScript.h"
#include "flow/Tags.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = app::HeadlessRunner::kFrameTime;

struct FrameStats {
  FrameStats() { ms.reserve(4096); }
  std::vector<double> ms;
  void Add(Clock::duration d) {
    ms.push_back(std::chrono::duration<double, std::milli>(d).count());
  }
  double Mean() const { return std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size(); }
  double P99() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  }
};

void Report(benchmark::State& state, const FrameStats& stats) {
  state.counters["mean_ms"] = stats.Mean();
  state.counters["p99_ms"] = stats.P99();
  state.counters["x_realtime"] = kFrame * 1000.0 / stats.Mean();
}

// A stress round: the player's car is shielded (no police car can end the round) and drives
// straight on; the round manager keeps the police count at `cops`.
std::unique_ptr<app::HeadlessRunner> StressRound(int cops) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  auto runner = std::make_unique<app::HeadlessRunner>(7, "idle", cops);
  runner->StartRound();
  runner->Frame();
  if (engine::GameObject* car = runner->engine().FindWithTag(Tags::PLAYER_TAG))
    car->GetComponent<PlayerCollisionScript>()->SpecialAbility_OnPlayerInvincible(true);
  for (int i = 0; i < 300; ++i) runner->Frame();  // the police arrive, lists reach their size
  return runner;
}

void BM_StressRoundFrame(benchmark::State& state) {
  auto runner = StressRound(static_cast<int>(state.range(0)));
  engine::Engine& engine = runner->engine();
  FrameStats stats;
  size_t quietFrames = 0, quietAllocations = 0;
  bool spawnedLastFrame = true;
  for (auto _ : state) {
    const size_t objects = engine.objects().size();
    const size_t live = engine::Object::LiveCount();
    const uint64_t created = engine::Object::CreatedCount();
    const size_t allocations = bench::AllocationCount();
    const auto start = Clock::now();
    runner->Frame();
    stats.Add(Clock::now() - start);
    // A frame without spawns creates or removes no object (not even one made and gone again),
    // and follows a frame that created none: new objects start and join the physics in the
    // frame after the one that made them.
    const bool spawned = engine::Object::CreatedCount() != created;
    if (!spawned && !spawnedLastFrame && engine.objects().size() == objects &&
        engine::Object::LiveCount() == live) {
      ++quietFrames;
      quietAllocations += bench::AllocationCount() - allocations;
    }
    spawnedLastFrame = spawned;
  }
  Report(state, stats);
  state.counters["quiet_frames"] = static_cast<double>(quietFrames);
  state.counters["allocs_per_quiet_frame"] =
      quietFrames ? static_cast<double>(quietAllocations) / quietFrames : 0.0;
  state.counters["bodies"] =
      static_cast<double>(engine.FindObjectsOfType<engine::Rigidbody>().size());
}
BENCHMARK(BM_StressRoundFrame)->Arg(30)->Arg(300)->Iterations(300)->Unit(benchmark::kMillisecond);

// Bare Bullet: the bodies and static colliders of the same stress round, copied into a plain
// dynamics world, each car pushed towards the player's car every step as the drive does.
struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> cars;
  btVector3 target{0, 0, 0};

  ~BareWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  void Add(const engine::BoxCollider& box, float mass) {
    const engine::Vec3 half = box.size() * box.gameObject().transform().lossyScale() * 0.5f;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    const engine::Vec3 p = box.gameObject().transform().TransformPoint(box.center());
    const engine::Quat q = box.gameObject().transform().rotation();
    btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    motions.push_back(std::make_unique<btDefaultMotionState>(pose));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
        mass, motions.back().get(), shapes.back().get(), inertia)));
    if (mass > 0) {
      bodies.back()->setActivationState(DISABLE_DEACTIVATION);
      bodies.back()->setAngularFactor(btVector3(0, 1, 0));
      bodies.back()->setDamping(0.1f, 0.9f);
      cars.push_back(bodies.back().get());
    }
    world.addRigidBody(bodies.back().get());
  }

  void AddSphere(const engine::SphereCollider& sphere, float mass) {
    shapes.push_back(std::make_unique<btSphereShape>(sphere.radius()));
    const engine::Vec3 p = sphere.gameObject().transform().position();
    motions.push_back(std::make_unique<btDefaultMotionState>(
        btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
    btVector3 inertia(0, 0, 0);
    shapes.back()->calculateLocalInertia(mass, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
        mass, motions.back().get(), shapes.back().get(), inertia)));
    world.addRigidBody(bodies.back().get());
  }

  void Step() {
    for (btRigidBody* car : cars) {
      btVector3 to = target - car->getCenterOfMassPosition();
      to.setY(0);
      if (to.length2() > 1e-4f) car->applyCentralForce(to.normalized() * (20000.0f));
    }
    world.stepSimulation(kFrame, 4, engine::Time::fixedDeltaTime);
  }
};

void BM_BareBulletFrame(benchmark::State& state) {
  auto runner = StressRound(static_cast<int>(state.range(0)));
  BareWorld bare;
  bare.world.setGravity(btVector3(0, -9.81f, 0));
  for (engine::BoxCollider* box : runner->engine().FindObjectsOfType<engine::BoxCollider>()) {
    if (box->isTrigger()) continue;
    engine::Rigidbody* body = box->attachedRigidbody();
    bare.Add(*box, body ? body->mass() : 0.0f);
  }
  for (engine::SphereCollider* sphere :
       runner->engine().FindObjectsOfType<engine::SphereCollider>()) {
    engine::Rigidbody* body = sphere->attachedRigidbody();
    if (sphere->isTrigger() || !body) continue;
    bare.AddSphere(*sphere, body->mass());
  }
  if (engine::GameObject* car = runner->engine().FindWithTag(Tags::PLAYER_TAG)) {
    const engine::Vec3 p = car->transform().position();
    bare.target = btVector3(p.x, p.y, p.z);
  }
  runner.reset();
  for (int i = 0; i < 60; ++i) bare.Step();
  FrameStats stats;
  for (auto _ : state) {
    const auto start = Clock::now();
    bare.Step();
    stats.Add(Clock::now() - start);
  }
  Report(state, stats);
  state.counters["bodies"] = static_cast<double>(bare.bodies.size());
}
BENCHMARK(BM_BareBulletFrame)->Arg(30)->Arg(300)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
