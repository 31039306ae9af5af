#pragma once

#include <vector>

#include "course/Sequence.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

class CameraControl;
class CarMovement;
class IObstacle;

// Builds the drift course: short sequences of gates placed from a fixed table of layouts around
// a reference point, replaced on timers; a finished sequence is rewarded with coins launched
// into the air. Relays each gate's result as events. Sits on the object tagged "Spawner".
class ObjectManager : public engine::ComponentOf<ObjectManager> {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  enum class RoutePositions {
    LEFT = 0,
    RIGHT = 1,
    FORWARD = 2,
    LEFT_FORWARD = 3,
    RIGHT_FORWARD = 4
  };
  enum class RouteRotation { LEFT = 0, RIGHT = 1, FORWARD = 2 };
  enum class TemplateKind { CONE = 0, RUNTHROUGH = 1, POWER_UP_BOOST = 2, POWER_DOWN_OIL = 3 };

  // One gate of a layout: where it stands from the reference point and which way it faces.
  struct SpawnData {
    RoutePositions route;
    float angle;  // degrees from the reference's forward; positive turns towards its right
    float dist;
    TemplateKind pref;
  };
  using Layout = std::vector<SpawnData>;

  static inline engine::Event<IObstacle*, engine::GameObject*> onObjectCleared;
  static inline engine::Event<IObstacle*, engine::GameObject*> onObjectFailed;
  static inline engine::Event<> onSequencePerfect;
  static inline engine::Event<> onSequenceNotPerfect;
  static inline engine::Event<Sequence*> onSequenceDespawn;

  ObjectManager();

  void Start() override;
  void Update() override;

  // Called by the gates.
  void ObjectCleared(IObstacle* obstacle, engine::GameObject* object);
  void ObjectFailed(IObstacle* obstacle, engine::GameObject* object);

  // Where a gate of a layout stands and which way it faces, from the reference's pose.
  static engine::Vec3 PlacePosition(const SpawnData& data, const engine::Vec3& p,
                                    const engine::Vec3& forward, const engine::Vec3& right);
  static engine::Vec3 PlaceDirection(const SpawnData& data, const engine::Vec3& forward);

  // Copies of the layout's templates around the reference point, each a camera target.
  std::vector<engine::Ref<engine::GameObject>> PlaceLayout(const Layout& layout);
  void RewardSequence();
  void RemoveSequence();

  const Sequence& sequence() const { return m_Sequence; }
  bool gameOver() const { return m_GameOver; }
  bool flaggedDone() const { return m_FlaggedDone; }

  // Scene settings.
  engine::Ref<CameraControl> cameraController;
  engine::Ref<engine::GameObject> CoinTemplate;
  std::vector<engine::Ref<engine::GameObject>> roundingMarkTemplates;
  engine::Ref<engine::GameObject> runThroughTemplate;
  engine::Ref<engine::GameObject> spawnReference;
  float m_TimeBetweenSequenceSpawn = 5.0f;    // S
  float m_TimeBetweenSequenceDespawn = 5.0f;  // D
  float m_DelayOnSpawnAfterAttemptedSeq = 1.0f;

  std::vector<Layout> predefinedSequences;
  float m_SpawnTimer = 0.0f;
  float m_DeSpawnTimer = 0.0f;

 private:
  void OnGameOver() { m_GameOver = true; }
  CarMovement* Car();
  engine::Routine RewardAfterDelay();

  engine::Ref<CarMovement> m_CarMovement;
  engine::Random m_Random;
  bool m_FlaggedDone = false;
  bool m_GameOver = false;
  Sequence m_Sequence;
};
