/*
 * Keeps the drift course supplied with gates: it places a layout around the spawn reference, waits
 * until it has been attempted or its time is up, throws coins for the gates passed and removes it.
 * Start places the opening layout, and Update then runs a spawn and a removal countdown.
 * RewardSequence has to run before RemoveSequence, because the coins start from the last gate.
 * Marks report through ObjectCleared and ObjectFailed, which pass the news on as events.
 */
#include "course/ObjectManager.h"

#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "car/CarMovement.h"
#include "course/IObstacle.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "round/CameraControl.h"

namespace {
using Route = ObjectManager::RoutePositions;
using Kind = ObjectManager::TemplateKind;
constexpr engine::Vec3 kUp(0.0f, 1.0f, 0.0f);

// Each entry gives a route, an angle in degrees about the up axis, a distance and a template kind.
// A negative distance on FORWARD puts the gate behind the reference, as -10 does in the fourth
// layout. Order matters: coins are thrown from a layout's last gate, and OpeningLayout takes the
// last layout of the table, so a new layout belongs before that one.
std::vector<ObjectManager::Layout> LayoutTable() {
  const Kind r = Kind::RUNTHROUGH;
  return {
      {{Route::LEFT_FORWARD, -90, 40, r}, {Route::LEFT, -180, 40, r}},
      {{Route::RIGHT_FORWARD, 90, 40, r}, {Route::RIGHT, 180, 40, r}},
      {{Route::LEFT_FORWARD, -25, 40, r},
       {Route::FORWARD, 90, 40, r},
       {Route::RIGHT_FORWARD, 205, 40, r}},
      {{Route::FORWARD, 0, -10, r}, {Route::RIGHT_FORWARD, 0, 40, r}, {Route::FORWARD, 0, 50, r}},
      {{Route::FORWARD, 0, 0, r}, {Route::LEFT_FORWARD, -90, 40, r}, {Route::LEFT, 180, 40, r}},
      {{Route::FORWARD, 0, 0, r}, {Route::RIGHT_FORWARD, 90, 40, r}, {Route::RIGHT, 180, 40, r}},
      {{Route::LEFT, 0, 30, r},
       {Route::LEFT_FORWARD, 45, 40, r},
       {Route::FORWARD, 90, 30, r},
       {Route::RIGHT_FORWARD, 135, 40, r},
       {Route::RIGHT, 180, 30, r}},
  };
}

// The round opens with the last layout of the table, its first gate drawn in so that its posts
// stand either side of the car's start line: a player who has not steered yet drives through
// it instead of into a post (the car starts 5.5 units left of where the layout puts that gate).
// Dead on the line would not do: a car that meets the first gate straight and at full speed
// cannot make the turn to the second.
ObjectManager::Layout OpeningLayout(const std::vector<ObjectManager::Layout>& table) {
  ObjectManager::Layout opening = table.back();
  // The table holds 30 for this LEFT gate, so 31 puts it one unit further to the reference's left.
  // Only the copy changes; the same layout drawn later in the round keeps 30.
  opening.front().dist = 31.0f;
  return opening;
}
}  // namespace

// The layouts are not among the fields: they come from LayoutTable and can only be changed in
// code.
void ObjectManager::DescribeFields(engine::FieldTable& fields) {
  fields.Add("cameraController", &ObjectManager::cameraController);
  fields.Add("CoinTemplate", &ObjectManager::CoinTemplate);
  fields.Add("roundingMarkTemplates", &ObjectManager::roundingMarkTemplates);
  fields.Add("runThroughTemplate", &ObjectManager::runThroughTemplate);
  fields.Add("spawnReference", &ObjectManager::spawnReference);
  fields.Add("m_TimeBetweenSequenceSpawn", &ObjectManager::m_TimeBetweenSequenceSpawn);
  fields.Add("m_TimeBetweenSequenceDespawn", &ObjectManager::m_TimeBetweenSequenceDespawn);
  fields.Add("m_DelayOnSpawnAfterAttemptedSeq", &ObjectManager::m_DelayOnSpawnAfterAttemptedSeq);
}

// One draw from the global generator seeds a private one, which then serves both the choice of
// layouts and the scatter of coins.
ObjectManager::ObjectManager()
    : predefinedSequences(LayoutTable()), m_Random(engine::Random::Global().NextUInt()) {}

void ObjectManager::Start() {
  // A camera rig set through the fields wins; the search by tag only fills an empty reference.
  if (!cameraController)
    if (engine::GameObject* rig = engine::Engine::Current().FindWithTag(Tags::CAMERARIG_TAG))
      cameraController = rig->GetComponent<CameraControl>();
  m_GameOver = false;
  ListenUntilDestroyed(RoundEvents::onGameOver, &ObjectManager::OnGameOver);
  m_SpawnTimer = m_TimeBetweenSequenceSpawn;
  m_DeSpawnTimer = m_TimeBetweenSequenceDespawn;
  m_Sequence.m_Obstacles = PlaceLayout(OpeningLayout(predefinedSequences));
}

void ObjectManager::Update() {
  if (m_GameOver) return;
  const float dt = engine::Time::deltaTime;
  m_DeSpawnTimer -= dt;
  m_SpawnTimer -= dt;
  // No new layout comes while an attempted one awaits its reward, or the delayed routine would
  // reward and remove the newcomer instead.
  if (m_SpawnTimer <= 0 && !m_FlaggedDone) {
    const int layout = m_Random.Range(0, static_cast<int>(predefinedSequences.size()));
    // Gates of a layout that is replaced before its removal would stay on the course for good.
    for (const auto& gate : m_Sequence.m_Obstacles) engine::Destroy(gate.Get());
    m_Sequence.m_Obstacles = PlaceLayout(predefinedSequences[static_cast<size_t>(layout)]);
    m_SpawnTimer = m_TimeBetweenSequenceSpawn;
    // A layout is never taken away in the frame it appears: when the removal falls due now, the
    // new layout gets its own removal time instead.
    if (m_DeSpawnTimer <= 0) m_DeSpawnTimer = m_TimeBetweenSequenceDespawn;
  }
  if (m_DeSpawnTimer <= 0 && !m_Sequence.Attempted()) {
    RewardSequence();
    RemoveSequence();
    m_DeSpawnTimer = m_TimeBetweenSequenceSpawn;
  } else if (m_Sequence.Attempted() && !m_FlaggedDone) {
    // Raised before the routine starts, since Update would otherwise start another one every frame
    // until the gates are gone. It also holds back spawning until the routine lowers it.
    m_FlaggedDone = true;
    StartRoutine(RewardAfterDelay());
  }
}

engine::Routine ObjectManager::RewardAfterDelay() {
  co_await engine::WaitForSeconds(m_DelayOnSpawnAfterAttemptedSeq);
  RewardSequence();
  RemoveSequence();
  m_FlaggedDone = false;
}

// The obstacle may be null, as it is for a ConeScript, so listeners must check it before asking it
// anything.
void ObjectManager::ObjectCleared(IObstacle* obstacle, engine::GameObject* object) {
  onObjectCleared.Raise(obstacle, object);
  engine::Log::Info("ObjectSuccess()");
}

void ObjectManager::ObjectFailed(IObstacle* obstacle, engine::GameObject* object) {
  onObjectFailed.Raise(obstacle, object);
  engine::Log::Info("ObjectFailed()");
}

// The diagonal routes split the distance evenly between the two axes: 40 on LEFT_FORWARD means 20
// ahead and 20 to the left, about 28 units from the reference, while 40 on LEFT is the full 40.
engine::Vec3 ObjectManager::PlacePosition(const SpawnData& data, const engine::Vec3& p,
                                          const engine::Vec3& forward, const engine::Vec3& right) {
  const float d = data.dist;
  switch (data.route) {
    case Route::LEFT:
      return p - d * right;
    case Route::RIGHT:
      return p + d * right;
    case Route::LEFT_FORWARD:
      return p + (d / 2) * forward - (d / 2) * right;
    case Route::RIGHT_FORWARD:
      return p + (d / 2) * forward + (d / 2) * right;
    case Route::FORWARD:
      break;
  }
  return p + d * forward;
}

// An angle of 0 faces the same way as the reference; 180 and -180 both face back towards where it
// came from.
engine::Vec3 ObjectManager::PlaceDirection(const SpawnData& data, const engine::Vec3& forward) {
  return engine::AngleAxis(data.angle, kUp) * forward;
}

// Without a spawn reference the result is empty; a missing template skips only its own gate. The
// gates keep the order of the layout, which RewardSequence relies on to find the last one.
std::vector<engine::Ref<engine::GameObject>> ObjectManager::PlaceLayout(const Layout& layout) {
  std::vector<engine::Ref<engine::GameObject>> placed;
  const engine::GameObject* reference = spawnReference.Get();
  if (!reference) {
    engine::Log::Error("<ObjectManager> no spawn reference: no layout can be placed");
    return placed;
  }
  const engine::Transform& r = reference->transform();
  for (const SpawnData& data : layout) {
    // Cones use only the first rounding template. No entry of LayoutTable asks for one, so those
    // layouts need just runThroughTemplate.
    const engine::GameObject* original =
        data.pref == Kind::CONE
            ? (roundingMarkTemplates.empty() ? nullptr : roundingMarkTemplates[0].Get())
            : runThroughTemplate.Get();
    if (!original) {
      engine::Log::Error("<ObjectManager> a template of the layout is missing");
      continue;
    }
    const engine::Vec3 position = PlacePosition(data, r.position(), r.forward(), r.right());
    const engine::Quat rotation = engine::LookRotation(PlaceDirection(data, r.forward()), kUp);
    engine::GameObject* gate = engine::Instantiate(*original, position, rotation);
    if (CameraControl* rig = cameraController.Get()) rig->AddTarget(gate);
    placed.emplace_back(gate);
  }
  return placed;
}

// Looks the car up on first need and again whenever the kept reference has become empty. Returns
// null while no object carries the player tag.
CarMovement* ObjectManager::Car() {
  if (!m_CarMovement)
    if (engine::GameObject* car = engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG))
      m_CarMovement = car->GetComponent<CarMovement>();
  return m_CarMovement.Get();
}

// One coin for each success, doubled for a perfect sequence: three successes give 3 coins, or 6
// when perfect.
void ObjectManager::RewardSequence() {
  if (m_Sequence.m_Obstacles.empty()) return;
  const engine::GameObject* last = m_Sequence.m_Obstacles.back().Get();
  int coins = m_Sequence.GetNumOfSuccesses();
  if (m_Sequence.PerfectSequence()) {
    onSequencePerfect.Raise();
    coins *= 2;
  } else {
    onSequenceNotPerfect.Raise();
  }
  // The perfect or not-perfect event has already gone out by now, so listeners hear of the result
  // even when no coins can be thrown.
  if (!last || !CoinTemplate) return;
  const engine::Vec3 launch = last->transform().position() + engine::Vec3(0, 2, 0);
  const engine::Vec3 gateForward = last->transform().forward();
  CarMovement* car = Car();
  const engine::Rigidbody* carBody = car ? car->rigidbody() : nullptr;
  // The car's speed scales the push on each coin; with the car standing still or not found, the
  // push is zero.
  const float speed = carBody ? glm::length(carBody->velocity()) : 0.0f;
  for (int i = 0; i < coins; ++i) {
    engine::GameObject* coin = engine::Instantiate(*CoinTemplate, launch, engine::Quat(1, 0, 0, 0));
    coin->transform().Rotate(kUp * static_cast<float>(m_Random.Range(0, 360)));
    // Small offsets along the world's x and z axes, not the gate's, spread the coins apart; the
    // fixed 0.5 between them lifts the throw.
    const float a = m_Random.Range(0.0f, 0.1f);
    const float b = m_Random.Range(0.0f, 0.1f);
    const float power = static_cast<float>(m_Random.Range(2500, 3000));
    if (auto* body = coin->GetComponent<engine::Rigidbody>())
      body->AddForce((gateForward + engine::Vec3(a, 0.5f, b)) * power * speed);
  }
}

void ObjectManager::RemoveSequence() {
  if (m_Sequence.m_Obstacles.empty()) return;
  // Raised before the gates are destroyed and the list is cleared, so that listeners still receive
  // the full sequence. An empty sequence raises nothing.
  onSequenceDespawn.Raise(&m_Sequence);
  for (const auto& gate : m_Sequence.m_Obstacles) engine::Destroy(gate.Get());
  m_Sequence.m_Obstacles.clear();
}
