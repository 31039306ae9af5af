#pragma once

#include <memory>

#include "car/Car.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine {
class BoxCollider;
struct PhysicMaterial;
class Rigidbody;
}  // namespace engine

enum class TurnStatus : int { TURN_RIGHT = 0, TURN_LEFT = 1, NEUTRAL = 2 };

// Arcade driving of one car: the heading turns directly by a yaw rate, a forward force pushes
// the car up to its top speed, and travelling more than `slippingAngle` off the heading counts
// as slipping, which switches to the slipping power and friction. It reads no input: a
// controller steers it every frame and drives it every physics step.
class CarMovement final : public engine::ComponentOf<CarMovement> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  // Boosts left, for the boost read-out. Nothing raises it during play.
  static inline engine::Event<int> onBoostUpdate;

  CarMovement() = default;
  CarMovement(const EngineProperty& engine, const TiresProperty& tires,
              const SteeringProperty& steering, float boostingPower);
  ~CarMovement() override;

  void Awake() override;
  void Update() override;

  // What drives the car, for a template whose prefab leaves them to its car definition.
  void SetProperties(const EngineProperty& engine, const TiresProperty& tires,
                     const SteeringProperty& steering);

  CarSystem::ICar* TheCar() const { return m_Car.get(); }
  void SetTheCar(std::unique_ptr<CarSystem::ICar> car);

  // One frame of steering input, dir +1 right or -1 left.
  void TurnRight(int dir);
  // One frame without steering input.
  void DeAccelRotation();
  // One physics step of driving.
  void ApplySpeed();
  // Pushes the car backwards along its heading.
  void Break(float force);
  // Adds the boosting speed along the heading at once.
  void Boost();
  bool IsSlipping() const;

  // Cuts power and steering to 0.6 for `time` seconds of game time; the caller starts the
  // routine on its own component.
  engine::Routine SetPowerAdjustmentForTime(float time);
  // Overrides the grip (and spins the car left) for `time` seconds of game time.
  void SetFrictionForTime(float friction, float time);

  TurnStatus TurningStatus() const { return m_TurningStatus; }
  void SetTurningStatus(TurnStatus status) { m_TurningStatus = status; }
  bool Breaking() const { return m_Breaking; }
  void SetBreaking(bool breaking) { m_Breaking = breaking; }

  float rotation() const { return m_Rotation; }
  void SetRotation(float yawRate) { m_Rotation = yawRate; }
  float currentPower() const { return m_CurrentPower; }
  engine::Rigidbody* rigidbody() const;
  // The car body's own physics material (null without a box collider).
  engine::PhysicMaterial* frictionMaterial() const;
  const EngineProperty* engineProperty() const { return m_EngineProperty; }
  const TiresProperty* tiresProperty() const { return m_TiresProperty; }
  const SteeringProperty* steeringProperty() const { return m_SteeringProperty; }

  float slippingAngle = 50.0f;
  bool FrictionChangeFromOutside = false;
  float m_BoostingPower = 0.0f;

 private:
  engine::Routine RestoreFrictionAfter(float time);
  void Turn();

  std::unique_ptr<CarSystem::ICar> m_Car;
  const EngineProperty* m_EngineProperty = nullptr;
  const TiresProperty* m_TiresProperty = nullptr;
  const SteeringProperty* m_SteeringProperty = nullptr;
  engine::Ref<engine::Rigidbody> m_Rgb;
  engine::Ref<engine::BoxCollider> m_Collider;
  engine::Vec3 m_VelocityVector{0.0f, 0.0f, 1.0f};
  float m_Rotation = 0.0f;
  float m_CurrentPower = 0.0f;
  TurnStatus m_TurningStatus = TurnStatus::TURN_RIGHT;
  bool m_Breaking = false;
};
