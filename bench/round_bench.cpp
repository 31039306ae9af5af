// The whole frame (game logic and physics) of a stress round with the police count held at 30
// and at 300, and bare Bullet stepping the same bodies at the same cadence, in turn with it.
// Counters: mean and p99 frame time (ms), speed as a multiple of real time, heap allocations
// per frame in frames that create no object (also with ability pickups about), and the ratio to
// bare Bullet.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "abilities/SpecialAbilityScript.h"
#include "app/HeadlessRunner.h"
#include "base/Tags.h"
#include "car/PlayerCollisionScript.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "round/RoundManager.h"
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

// Ability pickups lying about the car, as a round leaves them (the held police count stops the
// round's own drops).
void ScatterPickups(app::HeadlessRunner& runner, int count) {
  auto* round = runner.engine().FindObjectOfType<RoundManager>();
  engine::GameObject* car = runner.engine().FindWithTag(Tags::PLAYER_TAG);
  if (!round || !car) return;
  const RoundManager::Settings& settings = round->settings();
  if (!settings.AbilityPickupTemplate || settings.abilityItems.empty()) return;
  auto* script = settings.AbilityPickupTemplate->GetComponent<SpecialAbilityScript>();
  for (int i = 0; i < count; ++i) {
    script->SetSpecialAbilityItem(
        settings.abilityItems[static_cast<size_t>(i) % settings.abilityItems.size()]);
    const float angle = static_cast<float>(i) * 6.2832f / static_cast<float>(count);
    const engine::Vec3 offset(std::sin(angle) * 40.0f, 0.5f, std::cos(angle) * 40.0f);
    engine::Instantiate(*settings.AbilityPickupTemplate, car->transform().position() + offset,
                        engine::Quat(1, 0, 0, 0), settings.ObjectsParent.Get());
  }
  for (int i = 0; i < 10; ++i) runner.Frame();
}

void StressRoundFrames(benchmark::State& state, int pickups) {
  auto runner = StressRound(static_cast<int>(state.range(0)));
  ScatterPickups(*runner, pickups);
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

void BM_StressRoundFrame(benchmark::State& state) { StressRoundFrames(state, 0); }
BENCHMARK(BM_StressRoundFrame)->Arg(30)->Arg(300)->Iterations(300)->Unit(benchmark::kMillisecond);

// The same with 20 ability pickups bobbing and spinning about the car, none taken.
void BM_StressRoundFrameWithPickups(benchmark::State& state) { StressRoundFrames(state, 20); }
BENCHMARK(BM_StressRoundFrameWithPickups)->Arg(30)->Iterations(300)->Unit(benchmark::kMillisecond);

// Bare Bullet: the solid bodies and static colliders of the same stress round, copied with their
// shapes (a body's compound too), mass, inertia, damping and axis locks into a plain dynamics
// world set up as the game's is. Each car is pushed towards the player's car every step as the
// drive does. Triggers stay out: bare Bullet has none.
std::unique_ptr<btCollisionShape> CopyShape(const btCollisionShape& shape) {
  std::unique_ptr<btCollisionShape> copy;
  if (const auto* compound = dynamic_cast<const btCompoundShape*>(&shape)) {
    auto parts = std::make_unique<btCompoundShape>(false, compound->getNumChildShapes());
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      parts->addChildShape(compound->getChildTransform(i),
                           CopyShape(*compound->getChildShape(i)).release());
    copy = std::move(parts);
  } else if (const auto* box = dynamic_cast<const btBoxShape*>(&shape)) {
    copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
  } else if (const auto* sphere = dynamic_cast<const btSphereShape*>(&shape)) {
    copy = std::make_unique<btSphereShape>(sphere->getRadius());
  } else {  // a body without colliders has an empty shape: a tiny sphere stands in for it
    copy = std::make_unique<btSphereShape>(shape.getMargin());
  }
  copy->setMargin(shape.getMargin());
  return copy;
}

struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> cars;
  btVector3 target{0, 0, 0};

  explicit BareWorld(btDiscreteDynamicsWorld& game) {
    world.getSolverInfo() = game.getSolverInfo();
    world.setForceUpdateAllAabbs(game.getForceUpdateAllAabbs());
    broadphase.m_deferedcollide =
        static_cast<btDbvtBroadphase*>(game.getBroadphase())->m_deferedcollide;
    world.setGravity(game.getGravity());
    const btCollisionObjectArray& objects = game.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (!(objects[i]->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        Add(*objects[i]);
  }

  ~BareWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    // Compound children belong to their compound's copy.
    for (auto& shape : shapes)
      if (auto* compound = dynamic_cast<btCompoundShape*>(shape.get()))
        for (int i = 0; i < compound->getNumChildShapes(); ++i) delete compound->getChildShape(i);
  }

  void Add(const btCollisionObject& object) {
    shapes.push_back(CopyShape(*object.getCollisionShape()));
    const btRigidBody* original = btRigidBody::upcast(&object);
    const bool moving = original && original->getInvMass() > 0;
    const float mass = moving ? 1.0f / original->getInvMass() : 0.0f;
    btRigidBody::btRigidBodyConstructionInfo info(
        mass, nullptr, shapes.back().get(), moving ? original->getLocalInertia() : btVector3());
    info.m_startWorldTransform = object.getWorldTransform();
    info.m_friction = object.getFriction();
    info.m_restitution = object.getRestitution();
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& body = *bodies.back();
    if (moving) {
      body.setDamping(original->getLinearDamping(), original->getAngularDamping());
      body.setLinearFactor(original->getLinearFactor());
      body.setAngularFactor(original->getAngularFactor());
      body.setLinearVelocity(original->getLinearVelocity());
      body.setActivationState(DISABLE_DEACTIVATION);
      cars.push_back(&body);
    }
    world.addRigidBody(&body);
    if (moving) body.setGravity(original->getGravity());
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

// The game's frames and bare Bullet's steps taken in turn, so that both see the same machine
// from moment to moment and the ratio holds up on a busy one. The bare world is a copy of the
// round as it stands once the police have arrived.
void BM_StressRoundVersusBareBullet(benchmark::State& state) {
  auto runner = StressRound(static_cast<int>(state.range(0)));
  BareWorld bare(engine::PhysicsWorld::Current().dynamicsWorld());
  if (engine::GameObject* car = runner->engine().FindWithTag(Tags::PLAYER_TAG)) {
    const engine::Vec3 p = car->transform().position();
    bare.target = btVector3(p.x, p.y, p.z);
  }
  for (int i = 0; i < 60; ++i) bare.Step();
  FrameStats game, bareStats;
  for (auto _ : state) {
    auto start = Clock::now();
    runner->Frame();
    game.Add(Clock::now() - start);
    start = Clock::now();
    bare.Step();
    bareStats.Add(Clock::now() - start);
  }
  Report(state, game);
  state.counters["bare_mean_ms"] = bareStats.Mean();
  state.counters["bare_p99_ms"] = bareStats.P99();
  state.counters["bare_x_realtime"] = kFrame * 1000.0 / bareStats.Mean();
  state.counters["ratio"] = game.Mean() / bareStats.Mean();
  state.counters["bare_bodies"] = static_cast<double>(bare.bodies.size());
}
BENCHMARK(BM_StressRoundVersusBareBullet)
    ->Arg(30)
    ->Arg(300)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
