#pragma once

#include <string>
#include <vector>

#include "course/IObstacle.h"
#include "course/IRoundingMark.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/gfx/Color.h"

class CarMovement;
class ObjectManager;
namespace engine {
class MeshRenderer;
class Rigidbody;
}  // namespace engine

// The run-through gate: driving through it the way its arrows point passes it, any other way in
// (or a post hit) fails it. A pass is graded by the car's speed against its top speed, in
// thirds, each lighting one arrow. Reports to the course builder.
class RunThrough : public engine::ComponentOf<RunThrough>, public IObstacle, public IRoundingMark {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr int MaxDiscreteCharge() { return 3; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // IRoundingMark
  void ChildCollisionDetected(const engine::Collision& collision) override;
  void Failed() override;
  void Succeed() override;
  int GetScore() const override { return Score; }

  // IObstacle
  bool Success() const override { return m_Success; }
  float GetCharge() const override;
  int GetDiscreteCharge() const override;
  bool Perfect() const override { return m_Perfect; }
  bool Attempted() const override { return m_Attempted; }
  void SpawnCoins() override;

  int Score = 1000;
  engine::Ref<engine::GameObject> CoinTemplate;
  std::string CarTag = "Car";
  // The gate's arrows first, then its other tinted parts.
  std::vector<engine::Ref<engine::MeshRenderer>> spriteRenderers;
  engine::Color successColor{84 / 255.0f, 1.0f, 1.0f, 168 / 255.0f};
  engine::Color idleColor{0.0f, 0.0f, 0.0f, 200 / 255.0f};
  engine::Color transparentColor{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Ref<engine::GameObject> FailedSpriteHolder;

  float charge() const { return m_Charge; }
  int discreteCharge() const { return m_DiscreteCharge; }

 private:
  bool IsCar(const engine::GameObject& object) const { return object.CompareTag(CarTag); }
  void FindCar(engine::GameObject* car);
  void Tint(size_t count, engine::Color color);

  engine::Ref<ObjectManager> m_ObjectManager;
  engine::Ref<CarMovement> m_CarMovement;
  engine::Ref<engine::Rigidbody> m_Rgb;
  bool m_Success = false;
  bool m_Attempted = false;
  bool m_Perfect = false;
  float m_Charge = 0.0f;
  int m_DiscreteCharge = 0;
};
