// Fixed-step cost of the runtime's physics against bare Bullet stepping the same world: N
// car-sized boxes (2 x 1.2 x 4 m, 1,200 kg, rotation frozen about X and Z, a forward force every
// step, a trigger child each) sliding on a ground slab. Also counts heap allocations in steady
// state, through operator new and Bullet's allocator hooks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Rigidbody.h"
#include "support/AllocationCounter.h"

// ------------------------------------------------------------------------ allocation counting

namespace {
// Bullet allocates through its own hooks, not operator new: count those too.
size_t g_bulletAllocations = 0;
void* BulletAlloc(size_t size) {
  ++g_bulletAllocations;
  return std::malloc(size ? size : 1);
}
void BulletFree(void* p) { std::free(p); }
size_t Allocations() { return bench::AllocationCount() + g_bulletAllocations; }
}  // namespace

// ------------------------------------------------------------------------------- the scene

namespace {
constexpr float kStep = 0.02f;
constexpr float kCarMass = 1200.0f;
constexpr float kDriveForce = 9000.0f;  // just above sliding friction: the cars creep along
constexpr float kCarDrag = 1.0f;
constexpr int kWarmUpSteps = 100;
const btVector3 kCarHalf(1.0f, 0.6f, 2.0f);
const btVector3 kZoneHalf(1.5f, 0.5f, 3.0f);
const btVector3 kZoneOffset(0.0f, 0.3f, 0.0f);
const btVector3 kGroundHalf(1000.0f, 0.5f, 1000.0f);

// Cars in a square grid, 6 m apart sideways and 10 m lengthwise, resting on the ground.
btVector3 CarPosition(int i, int n) {
  const int columns = int(std::ceil(std::sqrt(float(n))));
  return btVector3((i % columns) * 6.0f, 0.6f, (i / columns) * 10.0f);
}

constexpr int kCountedSteps = 500;

// Warms a world up, then counts the heap allocations of a stretch of steady steps.
template <typename StepFn>
void WarmUpAndCount(benchmark::State& state, StepFn step) {
  for (int i = 0; i < kWarmUpSteps; ++i) step();
  const size_t before = Allocations();
  for (int i = 0; i < kCountedSteps; ++i) step();
  state.counters["allocs_per_step"] = double(Allocations() - before) / kCountedSteps;
}

// --- through the runtime: whole frames of one fixed step each ---

class Driver : public engine::ComponentOf<Driver> {
 public:
  void Start() override { m_body = GetComponent<engine::Rigidbody>(); }
  void FixedUpdate() override { m_body->AddForce(transform().forward() * kDriveForce); }

 private:
  engine::Rigidbody* m_body = nullptr;
};

engine::Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

void BM_RuntimeStep(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::Engine engine;
  engine::GameObject* ground = engine::GameObject::Create("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>(ToVec3(kGroundHalf * 2));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->transform().SetPosition(ToVec3(CarPosition(i, n)));
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(kCarMass);
    body->SetDrag(kCarDrag);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                         engine::RigidbodyConstraints::FreezeRotationZ);
    car->AddComponent<engine::BoxCollider>(ToVec3(kCarHalf * 2));
    car->AddComponent<Driver>();
    engine::GameObject* zone = engine::GameObject::Create("Zone", car);
    zone->AddComponent<engine::BoxCollider>(ToVec3(kZoneHalf * 2), ToVec3(kZoneOffset))
        ->SetIsTrigger(true);
  }
  WarmUpAndCount(state, [&] { engine.Frame(kStep); });
  for (auto _ : state) engine.Frame(kStep);
}

// --- bare Bullet: the same objects, stepped directly ---

// Bullet's damping for the Unity-style factor 1 - drag * dt per step.
float Damping(float drag) { return 1.0f - std::pow(1.0f - drag * kStep, 1.0f / kStep); }

// Keeps each car's trigger from touching its own car (they share a user index).
struct SameCarFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const auto* x = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* y = static_cast<const btCollisionObject*>(b->m_clientObject);
    return x->getUserIndex() < 0 || x->getUserIndex() != y->getUserIndex();
  }
};

struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  SameCarFilter filter;
  btBoxShape groundShape{kGroundHalf};
  btBoxShape carShape{kCarHalf};
  btBoxShape zoneShape{kZoneHalf};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> cars;
  std::vector<std::unique_ptr<btCollisionObject>> zones;

  explicit BareWorld(int n) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_solverMode |=
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.forceActivationState(ISLAND_SLEEPING);
    ground.setFriction(1.0f);  // Bullet multiplies frictions: 1 x 0.6 as the runtime's average
    ground.setUserIndex(-1);
    world.addCollisionObject(&ground);
    btVector3 inertia;
    carShape.calculateLocalInertia(kCarMass, inertia);
    for (int i = 0; i < n; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, &carShape, inertia);
      info.m_startWorldTransform.setOrigin(CarPosition(i, n));
      info.m_friction = 0.6f;
      info.m_restitution = 0.0f;
      auto car = std::make_unique<btRigidBody>(info);
      car->setDamping(Damping(kCarDrag), Damping(0.05f));
      car->setUserIndex(i);
      world.addRigidBody(car.get());
      auto zone = std::make_unique<btCollisionObject>();
      zone->setCollisionShape(&zoneShape);
      zone->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
      zone->forceActivationState(DISABLE_DEACTIVATION);
      zone->setUserIndex(i);
      world.addCollisionObject(zone.get());
      cars.push_back(std::move(car));
      zones.push_back(std::move(zone));
    }
  }

  void Step() {
    for (auto& car : cars)
      car->applyCentralForce(car->getWorldTransform().getBasis().getColumn(2) * kDriveForce);
    for (size_t i = 0; i < zones.size(); ++i) {
      const btTransform& t = cars[i]->getWorldTransform();
      zones[i]->setWorldTransform(btTransform(t.getRotation(), t * kZoneOffset));
    }
    world.stepSimulation(kStep, 0, kStep);
    // Rotation about X and Z frozen as the runtime does it: dropped after the step.
    for (auto& car : cars) {
      btTransform t = car->getCenterOfMassTransform();
      const btVector3 forward = t.getBasis().getColumn(2);
      t.setRotation(btQuaternion(btVector3(0, 1, 0), std::atan2(forward.x(), forward.z())));
      car->setCenterOfMassTransform(t);
      car->setAngularVelocity(btVector3(0, car->getAngularVelocity().y(), 0));
    }
  }

  ~BareWorld() {
    for (auto& zone : zones) world.removeCollisionObject(zone.get());
    for (auto& car : cars) world.removeRigidBody(car.get());
    world.removeCollisionObject(&ground);
  }
};

void BM_BulletStep(benchmark::State& state) {
  BareWorld bare(int(state.range(0)));
  WarmUpAndCount(state, [&] { bare.Step(); });
  for (auto _ : state) bare.Step();
}

BENCHMARK(BM_RuntimeStep)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the runtime's cost as a multiple of bare Bullet's for each N.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // One time per benchmark: the median when repeated, else the single run.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        m_times[run.run_name.str()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nRuntime fixed step vs bare Bullet (target: at most 1.5x at N = 30 and 300)\n");
    for (int n : {30, 300, 1000}) {
      const auto runtime = m_times.find("BM_RuntimeStep/" + std::to_string(n));
      const auto bare = m_times.find("BM_BulletStep/" + std::to_string(n));
      if (runtime == m_times.end() || bare == m_times.end()) continue;
      std::printf("N = %4d: runtime %9.1f us, bare Bullet %9.1f us, ratio %.2f\n", n,
                  runtime->second, bare->second, runtime->second / bare->second);
    }
  }

 private:
  std::map<std::string, double> m_times;
};
}  // namespace

int main(int argc, char** argv) {
  engine::BulletMemory::SetUpstream(BulletAlloc, BulletFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
