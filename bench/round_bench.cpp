// The whole frame (game logic and physics) of a stress round with the police count held from 10
// to 1000, and bare Bullet replaying the same round's bodies, in turn with it.
// Counters: mean and p99 frame time (ms), speed as a multiple of real time, heap allocations
// (also with ability pickups about), and the ratios to bare Bullet.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#include "abilities/SpecialAbilityScript.h"
#include "app/HeadlessRunner.h"
#include "base/Tags.h"
#include "car/PlayerCollisionScript.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "round/RoundManager.h"
#include "support/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = app::HeadlessRunner::kFrameTime;

// Bullet takes its memory through its own allocator, which operator new does not see: what it
// takes from the heap is counted here, from before the first Bullet object is made.
std::atomic<size_t> g_bulletAllocations{0};
void* CountedBulletAlloc(size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  bench::NoteAllocationSite();
  return std::malloc(size);
}
void CountedBulletFree(void* memory) { std::free(memory); }
struct CountBulletAllocations {
  CountBulletAllocations() {
    engine::BulletMemory::SetUpstream(&CountedBulletAlloc, &CountedBulletFree);
  }
} g_countBulletAllocations;
size_t BulletAllocationCount() { return g_bulletAllocations.load(std::memory_order_relaxed); }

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

// Shields the player's car: no police car can end the round.
void Shield(app::HeadlessRunner& runner) {
  if (engine::GameObject* car = runner.engine().FindWithTag(Tags::PLAYER_TAG))
    car->GetComponent<PlayerCollisionScript>()->SpecialAbility_OnPlayerInvincible(true);
}

// A stress round: the player's car is shielded and drives straight on; the round manager keeps
// the police count at `cops`.
std::unique_ptr<app::HeadlessRunner> StressRound(int cops) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  auto runner = std::make_unique<app::HeadlessRunner>(7, "idle", cops);
  runner->StartRound();
  runner->Frame();
  Shield(*runner);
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

void StressRoundFrames(benchmark::State& state, int pickups, int settleFrames = 0) {
  auto runner = StressRound(static_cast<int>(state.range(0)));
  ScatterPickups(*runner, pickups);
  // A shield the car drives through ends with the ability: shielded again before every frame.
  for (int i = 0; i < settleFrames; ++i) {
    Shield(*runner);
    runner->Frame();
  }
  engine::Engine& engine = runner->engine();
  FrameStats stats;
  // Every timed frame counts, those in which police cars are wrecked and others arrive too.
  size_t frames = 0, allocations = 0, bulletAllocations = 0, framesAllocating = 0, spawnFrames = 0;
  size_t spawnAllocations = 0;
  // SIRENS_ALLOC_SITES=N lists the N call stacks that allocate most in the timed frames.
  const char* sites = std::getenv("SIRENS_ALLOC_SITES");
  bench::TraceAllocationSites(sites != nullptr);
  for (auto _ : state) {
    if (settleFrames > 0) Shield(*runner);
    const uint64_t created = engine::Object::CreatedCount();
    const size_t before = bench::AllocationCount();
    const size_t bulletBefore = BulletAllocationCount();
    const auto start = Clock::now();
    runner->Frame();
    stats.Add(Clock::now() - start);
    const size_t made = bench::AllocationCount() - before;
    const size_t bulletMade = BulletAllocationCount() - bulletBefore;
    ++frames;
    allocations += made;
    bulletAllocations += bulletMade;
    if (made + bulletMade > 0) ++framesAllocating;
    if (engine::Object::CreatedCount() != created) {
      ++spawnFrames;
      spawnAllocations += made + bulletMade;
    }
  }
  if (sites) {
    bench::TraceAllocationSites(false);
    bench::PrintAllocationSites(std::strtoul(sites, nullptr, 10));
  }
  Report(state, stats);
  const auto perFrame = [frames](size_t n) { return frames ? double(n) / double(frames) : 0.0; };
  state.counters["allocs_per_frame"] = perFrame(allocations);
  state.counters["bullet_allocs_per_frame"] = perFrame(bulletAllocations);
  state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
  state.counters["spawn_frames"] = static_cast<double>(spawnFrames);
  state.counters["allocs_per_spawn_frame"] =
      spawnFrames ? double(spawnAllocations) / double(spawnFrames) : 0.0;
  state.counters["bodies"] =
      static_cast<double>(engine.FindObjectsOfType<engine::Rigidbody>().size());
}

void BM_StressRoundFrame(benchmark::State& state) { StressRoundFrames(state, 0); }
BENCHMARK(BM_StressRoundFrame)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
// A thousand police cars: fewer frames, the same counters.
BENCHMARK(BM_StressRoundFrame)->Arg(1000)->Iterations(60)->Unit(benchmark::kMillisecond);

// The same once the round has settled: ten seconds more, longer than coins, dust and explosions
// live, so that their pools take back about as many as the round makes. What a frame still
// allocates here, it allocates in every frame of a long round.
void BM_StressRoundSettled(benchmark::State& state) { StressRoundFrames(state, 0, 600); }
BENCHMARK(BM_StressRoundSettled)->Arg(30)->Arg(300)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressRoundSettled)->Arg(1000)->Iterations(60)->Unit(benchmark::kMillisecond);

// The same with 20 ability pickups bobbing and spinning about the car, none taken.
void BM_StressRoundFrameWithPickups(benchmark::State& state) { StressRoundFrames(state, 20); }
BENCHMARK(BM_StressRoundFrameWithPickups)->Arg(30)->Iterations(300)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ the bare-Bullet reference
//
// Bare Bullet moves the same bodies the same way as the game: a recording of a stress round
// keeps, for every Bullet step, what the game did to each body between steps (the forces and
// torques it applied, gravity included, the velocity changes and the moves its scripts made),
// when bodies came and went, and where static and kinematic objects were placed. A plain dynamics
// world, set up as the game's is, replays that step by step beside a second run of the same
// round, which plays exactly as the recorded one did (same seed, same frames).

// A copy of a game shape; a compound owns its children.
struct ShapeCopy {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
};

std::unique_ptr<btCollisionShape> CopyShape(const btCollisionShape& shape, ShapeCopy& owner) {
  std::unique_ptr<btCollisionShape> copy;
  if (const auto* compound = dynamic_cast<const btCompoundShape*>(&shape)) {
    auto parts = std::make_unique<btCompoundShape>(false, compound->getNumChildShapes());
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      owner.children.push_back(CopyShape(*compound->getChildShape(i), owner));
      parts->addChildShape(compound->getChildTransform(i), owner.children.back().get());
    }
    copy = std::move(parts);
  } else if (const auto* box = dynamic_cast<const btBoxShape*>(&shape)) {
    copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
  } else if (const auto* sphere = dynamic_cast<const btSphereShape*>(&shape)) {
    copy = std::make_unique<btSphereShape>(sphere->getRadius());
  } else if (const auto* capsule = dynamic_cast<const btCapsuleShape*>(&shape)) {
    const float r = capsule->getRadius(), h = 2.0f * capsule->getHalfHeight();
    if (capsule->getUpAxis() == 0) copy = std::make_unique<btCapsuleShapeX>(r, h);
    if (capsule->getUpAxis() == 1) copy = std::make_unique<btCapsuleShape>(r, h);
    if (capsule->getUpAxis() == 2) copy = std::make_unique<btCapsuleShapeZ>(r, h);
  } else {  // a body without colliders
    copy = std::make_unique<btEmptyShape>();
  }
  copy->setMargin(shape.getMargin());
  return copy;
}

// A game object as it joined the bare world.
struct Spawn {
  uint32_t id;
  const btCollisionShape* shape;
  bool dynamic, kinematic;
  float mass;
  btVector3 inertia, velocity, angularVelocity, linearFactor, angularFactor;
  btTransform pose;
  float linearDamping, angularDamping, friction, restitution;
  int activation;
  int layer;
};

// What the game did to one dynamic body since the previous step.
struct BodyInput {
  uint32_t id;
  btVector3 force, torque;  // all it applied for this step, gravity included
  btVector3 velocityChange, angularVelocityChange;
  btVector3 moveBy;  // a script set its pose: the move, and the turn about its centre
  btQuaternion turnBy;
  bool moved;
};

// Where the game put a static or kinematic object.
struct Placement {
  uint32_t id;
  btTransform pose;
};

struct StepRecord {
  std::vector<uint32_t> removals;
  std::vector<Spawn> spawns;
  std::vector<Placement> placements;
  std::vector<BodyInput> inputs;
};

using Steps = std::vector<StepRecord>;

struct Recording {
  std::vector<std::unique_ptr<ShapeCopy>> shapes;
  std::vector<Steps> frames;                                   // the steps of each frame
  std::vector<std::pair<uint32_t, btVector3>> finalPositions;  // bodies that moved to the end
  std::array<uint32_t, engine::PhysicsWorld::kLayerCount> layerMasks{};
  btContactSolverInfo solverInfo;
  bool deferredCollide = false;
  uint64_t finalState = 0;
};

// The game's Bullet world seen between its steps: the time its steps take, and with a recording
// what the game did to each body.
class GameWorldProbe {
 public:
  GameWorldProbe(btDiscreteDynamicsWorld& world, Recording* recording)
      : m_world(world), m_recording(recording) {
    world.setInternalTickCallback(&GameWorldProbe::BeforeStep, this, true);
    world.setInternalTickCallback(&GameWorldProbe::AfterStep, this, false);
  }
  ~GameWorldProbe() {
    m_world.setInternalTickCallback(nullptr, nullptr, true);
    m_world.setInternalTickCallback(nullptr, nullptr, false);
  }
  GameWorldProbe(const GameWorldProbe&) = delete;
  GameWorldProbe& operator=(const GameWorldProbe&) = delete;

  // Time spent in Bullet's steps since the last call.
  Clock::duration TakeStepTime() { return std::exchange(m_stepTime, {}); }
  void BeginFrame() {
    if (m_recording) m_recording->frames.emplace_back();
  }
  void RecordFinalPositions() {
    for (const auto& [object, tracked] : m_tracked)
      if (tracked.dynamic)
        m_recording->finalPositions.emplace_back(tracked.id, tracked.pose.getOrigin());
  }

 private:
  struct Tracked {
    uint32_t id;
    const btCollisionShape* gameShape;
    bool dynamic;
    uint64_t seen;
    btTransform pose;
    btVector3 velocity, angularVelocity;
  };

  static void BeforeStep(btDynamicsWorld* world, btScalar) {
    auto* probe = static_cast<GameWorldProbe*>(world->getWorldUserInfo());
    if (probe->m_recording) probe->Record();
    probe->m_stepStart = Clock::now();
  }
  static void AfterStep(btDynamicsWorld* world, btScalar) {
    auto* probe = static_cast<GameWorldProbe*>(world->getWorldUserInfo());
    probe->m_stepTime += Clock::now() - probe->m_stepStart;
    if (!probe->m_recording) return;
    for (auto& [object, tracked] : probe->m_tracked) {
      const btRigidBody* body = btRigidBody::upcast(object);
      if (!tracked.dynamic || !body) continue;
      tracked.pose = body->getCenterOfMassTransform();
      tracked.velocity = body->getLinearVelocity();
      tracked.angularVelocity = body->getAngularVelocity();
    }
  }

  static bool IsDynamic(const btCollisionObject& object) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    return body && body->getInvMass() > 0 && !object.isKinematicObject();
  }

  // Triggers and objects on their way out push nothing: bare Bullet has no copy of them.
  static bool Solid(const btCollisionObject& object) {
    return !(object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }

  void Record() {
    StepRecord& step = m_recording->frames.back().emplace_back();
    ++m_stamp;
    const btCollisionObjectArray& objects = m_world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      const btCollisionObject& object = *objects[i];
      if (!Solid(object)) continue;
      auto found = m_tracked.find(&object);
      if (found != m_tracked.end() && (found->second.gameShape != object.getCollisionShape() ||
                                       found->second.dynamic != IsDynamic(object))) {
        step.removals.push_back(found->second.id);  // rebuilt: it joins again as it is now
        m_tracked.erase(found);
        found = m_tracked.end();
      }
      if (found == m_tracked.end()) {
        Tracked& tracked = m_tracked[&object] = Join(object, step);
        tracked.seen = m_stamp;
        continue;
      }
      Tracked& tracked = found->second;
      tracked.seen = m_stamp;
      if (tracked.dynamic) {
        RecordInput(*btRigidBody::upcast(&object), tracked, step);
      } else if (!(object.getWorldTransform() == tracked.pose)) {
        tracked.pose = object.getWorldTransform();
        step.placements.push_back({tracked.id, tracked.pose});
      }
    }
    for (auto it = m_tracked.begin(); it != m_tracked.end();) {
      if (it->second.seen == m_stamp) {
        ++it;
        continue;
      }
      step.removals.push_back(it->second.id);
      it = m_tracked.erase(it);
    }
    // The map's order follows addresses: by id, the replay is the same from run to run.
    std::sort(step.removals.begin(), step.removals.end());
  }

  Tracked Join(const btCollisionObject& object, StepRecord& step) {
    auto& copy = m_recording->shapes.emplace_back(std::make_unique<ShapeCopy>());
    copy->shape = CopyShape(*object.getCollisionShape(), *copy);
    const btRigidBody* body = btRigidBody::upcast(&object);
    const bool dynamic = IsDynamic(object);
    const engine::Collider* collider = engine::PhysicsWorld::ResolveCollider(&object, 0);
    const engine::PhysicMaterial& material =
        collider ? collider->effectiveMaterial() : engine::PhysicMaterial::Default();
    Spawn spawn{};
    spawn.id = m_nextId++;
    spawn.shape = copy->shape.get();
    spawn.dynamic = dynamic;
    spawn.kinematic = object.isKinematicObject();
    spawn.mass = dynamic ? 1.0f / body->getInvMass() : 0.0f;
    spawn.inertia = dynamic ? body->getLocalInertia() : btVector3(0, 0, 0);
    spawn.pose = body ? body->getCenterOfMassTransform() : object.getWorldTransform();
    spawn.velocity = body ? body->getLinearVelocity() : btVector3(0, 0, 0);
    spawn.angularVelocity = body ? body->getAngularVelocity() : btVector3(0, 0, 0);
    spawn.linearFactor = body ? body->getLinearFactor() : btVector3(1, 1, 1);
    spawn.angularFactor = body ? body->getAngularFactor() : btVector3(1, 1, 1);
    spawn.linearDamping = body ? body->getLinearDamping() : 0.0f;
    spawn.angularDamping = body ? body->getAngularDamping() : 0.0f;
    // Bullet multiplies the two sides' values where the game averages them: square roots keep
    // equal materials meeting as they do in the game, and mixed ones close to it.
    spawn.friction = std::sqrt(material.dynamicFriction);
    spawn.restitution = std::sqrt(material.bounciness);
    spawn.activation = object.getActivationState();
    spawn.layer = LayerOf(collider);
    step.spawns.push_back(spawn);
    return {spawn.id,       object.getCollisionShape(), dynamic, 0, spawn.pose,
            spawn.velocity, spawn.angularVelocity};
  }

  static void RecordInput(const btRigidBody& body, Tracked& tracked, StepRecord& step) {
    const btTransform& pose = body.getCenterOfMassTransform();
    BodyInput input{};
    input.id = tracked.id;
    input.force = body.getTotalForce();
    input.torque = body.getTotalTorque();
    input.velocityChange = body.getLinearVelocity() - tracked.velocity;
    input.angularVelocityChange = body.getAngularVelocity() - tracked.angularVelocity;
    input.moved = !(pose == tracked.pose);
    if (input.moved) {
      input.moveBy = pose.getOrigin() - tracked.pose.getOrigin();
      input.turnBy = pose.getRotation() * tracked.pose.getRotation().inverse();
    }
    step.inputs.push_back(input);
  }

  // The layer an object is filtered with: its body's, or its own for a standalone collider.
  static int LayerOf(const engine::Collider* collider) {
    if (!collider) return 0;
    const engine::Rigidbody* body = collider->attachedRigidbody();
    return body ? body->gameObject().layer() : collider->gameObject().layer();
  }

  btDiscreteDynamicsWorld& m_world;
  Recording* m_recording;
  std::unordered_map<const btCollisionObject*, Tracked> m_tracked;
  uint64_t m_stamp = 0;
  uint32_t m_nextId = 0;
  Clock::time_point m_stepStart;
  Clock::duration m_stepTime{};
};

// A plain dynamics world replaying a recording.
class BareReplay {
 public:
  explicit BareReplay(const Recording& recording) : m_recording(recording) {
    m_world.getSolverInfo() = recording.solverInfo;
    m_world.setForceUpdateAllAabbs(false);
    m_broadphase.m_deferedcollide = recording.deferredCollide;
    m_world.setGravity(btVector3(0, 0, 0));  // the recorded forces hold it
    m_sphereBox.m_swapped = false;
    m_boxSphere.m_swapped = true;
    m_dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             &m_sphereBox);
    m_dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             &m_boxSphere);
  }
  ~BareReplay() {
    for (auto& body : m_bodies)
      if (body) m_world.removeRigidBody(body.get());
  }
  BareReplay(const BareReplay&) = delete;
  BareReplay& operator=(const BareReplay&) = delete;

  void Frame(size_t index) {
    for (const StepRecord& step : m_recording.frames[index]) {
      for (uint32_t id : step.removals) Remove(id);
      for (const Spawn& spawn : step.spawns) Add(spawn);
      for (const Placement& p : step.placements) Place(p);
      for (const BodyInput& input : step.inputs) Apply(input);
      m_world.stepSimulation(engine::Time::fixedDeltaTime, 0, engine::Time::fixedDeltaTime);
    }
  }

  // Median distance between where a body ended in the game and here, in metres.
  double MedianDrift() const {
    std::vector<double> drift;
    for (const auto& [id, position] : m_recording.finalPositions)
      if (id < m_bodies.size() && m_bodies[id])
        drift.push_back(m_bodies[id]->getCenterOfMassPosition().distance(position));
    if (drift.empty()) return 0.0;
    std::nth_element(drift.begin(), drift.begin() + drift.size() / 2, drift.end());
    return drift[drift.size() / 2];
  }

  size_t bodyCount() const { return size_t(m_world.getNumCollisionObjects()); }
  btDiscreteDynamicsWorld& world() { return m_world; }

 private:
  void Add(const Spawn& s) {
    btRigidBody::btRigidBodyConstructionInfo info(
        s.mass, nullptr, const_cast<btCollisionShape*>(s.shape), s.inertia);
    info.m_startWorldTransform = s.pose;
    info.m_friction = s.friction;
    info.m_restitution = s.restitution;
    info.m_linearDamping = s.linearDamping;
    info.m_angularDamping = s.angularDamping;
    if (m_bodies.size() <= s.id) m_bodies.resize(s.id + 1);
    auto& body = m_bodies[s.id] = std::make_unique<btRigidBody>(info);
    if (s.kinematic)
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setLinearFactor(s.linearFactor);
    body->setAngularFactor(s.angularFactor);
    body->setLinearVelocity(s.velocity);
    body->setAngularVelocity(s.angularVelocity);
    body->forceActivationState(s.activation);
    m_world.addRigidBody(body.get(), int(1u << s.layer), int(m_recording.layerMasks[s.layer]));
    body->setGravity(btVector3(0, 0, 0));
  }

  void Remove(uint32_t id) {
    m_world.removeRigidBody(m_bodies[id].get());
    m_bodies[id].reset();
  }

  void Place(const Placement& p) {
    btRigidBody& body = *m_bodies[p.id];
    body.setWorldTransform(p.pose);
    m_world.updateSingleAabb(&body);
  }

  void Apply(const BodyInput& input) {
    btRigidBody& body = *m_bodies[input.id];
    body.setLinearVelocity(body.getLinearVelocity() + input.velocityChange);
    body.setAngularVelocity(body.getAngularVelocity() + input.angularVelocityChange);
    if (input.moved) {
      btTransform pose = body.getCenterOfMassTransform();
      pose.setOrigin(pose.getOrigin() + input.moveBy);
      pose.setRotation((input.turnBy * pose.getRotation()).normalized());
      body.setCenterOfMassTransform(pose);
    }
    body.applyCentralForce(input.force);
    body.applyTorque(input.torque);
    if (!input.force.isZero() || input.moved || !input.velocityChange.isZero()) body.activate(true);
  }

  const Recording& m_recording;
  btDefaultCollisionConfiguration m_configuration;
  btCollisionDispatcher m_dispatcher{&m_configuration};
  btSphereBoxCollisionAlgorithm::CreateFunc m_sphereBox, m_boxSphere;
  btDbvtBroadphase m_broadphase;
  btSequentialImpulseConstraintSolver m_solver;
  btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_configuration};
  std::vector<std::unique_ptr<btRigidBody>> m_bodies;  // by recorded id
};

// The contact points in a world's manifolds: those of its last step.
int ContactPoints(btDiscreteDynamicsWorld& world) {
  btDispatcher& dispatcher = *world.getDispatcher();
  int points = 0;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    points += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
  return points;
}

// Plays `frames` frames of the stress round and records them.
void RecordStressRound(int cops, size_t frames, Recording& recording) {
  auto runner = StressRound(cops);
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
  btDiscreteDynamicsWorld& world = physics.dynamicsWorld();
  recording.solverInfo = world.getSolverInfo();
  recording.deferredCollide =
      static_cast<btDbvtBroadphase*>(world.getBroadphase())->m_deferedcollide;
  for (int a = 0; a < engine::PhysicsWorld::kLayerCount; ++a)
    for (int b = 0; b < engine::PhysicsWorld::kLayerCount; ++b)
      if (!physics.GetIgnoreLayerCollision(a, b)) recording.layerMasks[a] |= 1u << b;
  GameWorldProbe probe(world, &recording);
  for (size_t i = 0; i < frames; ++i) {
    probe.BeginFrame();
    runner->Frame();
  }
  probe.RecordFinalPositions();
  recording.finalState = runner->StateHash();
}

// The game's frames and the bare replay of the same steps taken in turn, so that both see the
// same machine from moment to moment and the ratio holds up on a busy one. Counters: the game's
// frame, its Bullet steps and its own work around them; the bare world's frame; `ratio` (game
// frame to bare frame), `bullet_ratio` (game's Bullet steps to bare), `drift_m` (median distance
// between a body's end in the game and in the replay), `same_round` (1: the timed run played
// exactly as the recorded one) and the contact points per step in either world (`game_points`,
// `bare_points`), counted outside the timed parts.
void BM_StressRoundVersusBareBullet(benchmark::State& state) {
  const int cops = static_cast<int>(state.range(0));
  const auto frames = static_cast<size_t>(state.max_iterations);
  Recording recording;
  RecordStressRound(cops, frames, recording);

  auto runner = StressRound(cops);
  GameWorldProbe probe(engine::PhysicsWorld::Current().dynamicsWorld(), nullptr);
  BareReplay bare(recording);
  FrameStats game, gameBullet, bareStats;
  size_t frame = 0;
  double gamePoints = 0.0, barePoints = 0.0;
  btDiscreteDynamicsWorld& gameWorld = engine::PhysicsWorld::Current().dynamicsWorld();
  for (auto _ : state) {
    auto start = Clock::now();
    runner->Frame();
    game.Add(Clock::now() - start);
    gameBullet.Add(probe.TakeStepTime());
    start = Clock::now();
    bare.Frame(frame++);
    bareStats.Add(Clock::now() - start);
    gamePoints += ContactPoints(gameWorld);
    barePoints += ContactPoints(bare.world());
  }
  Report(state, game);
  state.counters["game_bullet_ms"] = gameBullet.Mean();
  state.counters["game_work_ms"] = game.Mean() - gameBullet.Mean();
  state.counters["bare_mean_ms"] = bareStats.Mean();
  state.counters["bare_p99_ms"] = bareStats.P99();
  state.counters["ratio"] = game.Mean() / bareStats.Mean();
  state.counters["bullet_ratio"] = gameBullet.Mean() / bareStats.Mean();
  state.counters["drift_m"] = bare.MedianDrift();
  state.counters["bare_objects"] = static_cast<double>(bare.bodyCount());
  state.counters["same_round"] = runner->StateHash() == recording.finalState ? 1.0 : 0.0;
  state.counters["game_points"] = gamePoints / static_cast<double>(frame);
  state.counters["bare_points"] = barePoints / static_cast<double>(frame);
}
BENCHMARK(BM_StressRoundVersusBareBullet)
    ->Arg(30)
    ->Arg(300)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
