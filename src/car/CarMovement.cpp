/*
 * Drives a car through its rigid body, using a replaceable car model for the numbers. Awake builds
 * the model from the property assets, and SetTheCar can swap it later. Update decides whether the
 * car slips and chooses friction and m_CurrentPower accordingly; ApplySpeed pushes with that
 * power. TurnRight and DeAccelRotation change the turning rate m_Rotation, which Turn applies to
 * the transform. Timed effects are routines that undo their change after a wait.
 */
#include "car/CarMovement.h"

#include <utility>

#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

void CarMovement::DescribeFields(engine::FieldTable& fields) {
  fields.Add("slippingAngle", &CarMovement::slippingAngle);
  fields.Add("FrictionChangeFromOutside", &CarMovement::FrictionChangeFromOutside);
  fields.Add("m_BoostingPower", &CarMovement::m_BoostingPower);
  fields.Add("m_EngineProperty", &CarMovement::m_EngineProperty);
  fields.Add("m_TiresProperty", &CarMovement::m_TiresProperty);
  fields.Add("m_SteeringProperty", &CarMovement::m_SteeringProperty);
}

namespace {

// The power and steering cut. It holds the two parts it adjusted, so its reset lands on them
// even if the car model is replaced meanwhile.
engine::Routine CutPowerAndSteering(std::shared_ptr<CarSystem::IEngine> engine,
                                    std::shared_ptr<CarSystem::ISteering> steering, float time) {
  // Holding the parts also raises their use counts, so Refittable turns the car down while the cut
  // lasts. The reset below therefore cannot land on parts that were recycled into another car.
  engine->AdjustEngine(0.6f, 0.6f, 0.6f);
  steering->AdjustSteering(0.6f, 0.6f);
  co_await engine::WaitForSeconds(time);
  engine->ResetEngine();
  steering->ResetSteering();
}

}  // namespace

CarMovement::CarMovement(const EngineProperty& engine, const TiresProperty& tires,
                         const SteeringProperty& steering, float boostingPower)
    : m_BoostingPower(boostingPower),
      m_EngineProperty(&engine),
      m_TiresProperty(&tires),
      m_SteeringProperty(&steering) {}

// A movement that never got a model passes null, which KeepForReuse ignores.
CarMovement::~CarMovement() { CarSystem::KeepForReuse(std::move(m_Car)); }

void CarMovement::SetProperties(const EngineProperty& engine, const TiresProperty& tires,
                                const SteeringProperty& steering) {
  // Addresses are kept, not copies, so the assets must outlive this component. A model that is
  // already built does not change; Awake is what reads these pointers.
  m_EngineProperty = &engine;
  m_TiresProperty = &tires;
  m_SteeringProperty = &steering;
}

void CarMovement::Awake() {
  m_Rgb = GetComponent<engine::Rigidbody>();
  m_Collider = GetComponent<engine::BoxCollider>();
  if (!m_Rgb) engine::Log::Error("<CarMovement> " + gameObject().name() + ": no rigid body");
  m_VelocityVector = engine::Vec3(0.0f, 0.0f, 1.0f);
  m_Rotation = 0.0f;
  // Without all three, m_Car stays null, and the driving and turning methods return early until
  // SetTheCar supplies a model.
  if (!m_EngineProperty || !m_TiresProperty || !m_SteeringProperty) {
    engine::Log::Error("<CarMovement> " + gameObject().name() + ": missing car properties");
    return;
  }
  // The body grips as its tires do; Update then switches the sliding friction as it slips.
  if (engine::PhysicMaterial* material = frictionMaterial())
    material->staticFriction = material->dynamicFriction = m_TiresProperty->Friction;
  SetTheCar(CarSystem::BuildCar(*m_EngineProperty, *m_TiresProperty, *m_SteeringProperty));
  // Gives ApplySpeed a power to work with if a physics step comes before the first Update.
  m_CurrentPower = m_Car->GetMaxPower();
}

void CarMovement::SetTheCar(std::unique_ptr<CarSystem::ICar> car) {
  // The new model is in place before the old one goes to the spare store. m_CurrentPower still
  // comes from the old model until Update or Awake sets it again.
  CarSystem::KeepForReuse(std::exchange(m_Car, std::move(car)));
  engine::Log::Info("New m_Car set");
}

engine::Rigidbody* CarMovement::rigidbody() const { return m_Rgb.Get(); }

engine::PhysicMaterial* CarMovement::frictionMaterial() const {
  engine::BoxCollider* collider = m_Collider.Get();
  return collider ? &collider->material() : nullptr;
}

void CarMovement::Update() {
  // While the friction is overridden the car spins left, one step per frame. Returning here also
  // keeps the lines below from overwriting the imposed friction; power and the stored velocity
  // stay as they were.
  if (FrictionChangeFromOutside) {
    TurnRight(-1);
    return;
  }
  if (!m_Car) return;
  const bool slipping = IsSlipping();
  if (engine::PhysicMaterial* material = frictionMaterial())
    material->dynamicFriction = slipping ? m_Car->GetSlippingFriction() : m_Car->GetFriction();
  m_CurrentPower = slipping ? m_Car->GetSlippingPower() : m_Car->GetMaxPower();
  // Stored after the slip test, so IsSlipping judges the velocity read by the previous Update.
  if (engine::Rigidbody* body = m_Rgb.Get()) m_VelocityVector = body->velocity();
}

// A zero velocity counts as angle 0: a standing car never slips.
bool CarMovement::IsSlipping() const {
  return engine::Angle(m_VelocityVector, transform().forward()) > slippingAngle;
}

void CarMovement::ApplySpeed() {
  if (m_Breaking) {
    Break(100.0f);
    return;
  }
  engine::Rigidbody* body = m_Rgb.Get();
  if (!body || !m_Car) return;
  // This withholds force at top speed but does not slow the car. The length covers the whole
  // velocity, so sideways and vertical motion count towards the limit too.
  if (glm::length(body->velocity()) >= m_Car->GetMaxVelocity()) return;
  body->AddForce(transform().forward() * m_CurrentPower, engine::ForceMode::Force);
}

void CarMovement::Break(float force) {
  if (engine::Rigidbody* body = m_Rgb.Get())
    body->AddForce(-transform().forward() * force, engine::ForceMode::Force);
  m_TurningStatus = TurnStatus::NEUTRAL;
}

void CarMovement::Boost() {
  // Written straight to the velocity, past the top speed check: 30 along the heading plus a boost
  // of 20 gives 50, and ApplySpeed then adds nothing until the speed drops below the limit.
  if (engine::Rigidbody* body = m_Rgb.Get())
    body->SetVelocity(body->velocity() + transform().forward() * m_BoostingPower);
  gameObject().SendMessage("BoostingEffect");
}

void CarMovement::TurnRight(int dir) {
  if (!m_Car) return;
  const float step = m_Car->GetRotationSpeed();
  const float limit = m_Car->GetMaxRotationSpeed();
  // With a step of 10 and a limit of 25, repeated right turns from rest give 10, 20, 25. Turning
  // left at a rate of 20 first drops it to 5 and then gives -5; turning right at -20 goes to 5 and
  // then 15.
  float r = m_Rotation;
  // Reversing starts from a small positive rate, whichever way the new input points.
  if ((dir < 0 && r > 0.0f) || (dir >= 0 && r < 0.0f)) r = 0.5f * step;
  r += step * static_cast<float>(dir);
  m_Rotation = engine::Clamp(r, -limit, limit);
  Turn();
  m_TurningStatus = dir == 1 ? TurnStatus::TURN_RIGHT : TurnStatus::TURN_LEFT;
}

void CarMovement::DeAccelRotation() {
  if (!m_Car) return;
  // Not clamped at zero: a rate below the half step changes sign.
  const float halfStep = 0.5f * m_Car->GetRotationSpeed();
  // With a half step of 5, a rate of 10 goes to 5 and then rests at 0, while 12 goes to 7, 2, -3
  // and then swings between 2 and -3.
  if (m_Rotation > 0.0f) {
    m_Rotation -= halfStep;
  } else if (m_Rotation < 0.0f) {
    m_Rotation += halfStep;
  }
  Turn();
  m_TurningStatus = TurnStatus::NEUTRAL;
}

void CarMovement::Turn() {
  // The rate is per second, so the frame time turns it into this call's share of the angle.
  transform().Rotate(engine::Vec3(0.0f, 1.0f, 0.0f), m_Rotation * engine::Time::deltaTime,
                     engine::Space::Self);
}

engine::Routine CarMovement::SetPowerAdjustmentForTime(float time) {
  // Without a model the routine is empty. Otherwise it is handed back for the caller to run,
  // whereas SetFrictionForTime starts its own.
  if (!m_Car) return {};
  return CutPowerAndSteering(m_Car->GetEngine(), m_Car->GetSteering(), time);
}

void CarMovement::SetFrictionForTime(float friction, float time) {
  // The flag makes Update leave the friction set below alone until RestoreFrictionAfter clears it.
  FrictionChangeFromOutside = true;
  if (engine::PhysicMaterial* material = frictionMaterial()) material->dynamicFriction = friction;
  StartRoutine(RestoreFrictionAfter(time));
}

engine::Routine CarMovement::RestoreFrictionAfter(float time) {
  co_await engine::WaitForSeconds(time);
  // The grip is read after the wait, so a model fitted in the meantime supplies its own value. The
  // flag is cleared even without a collider or model, which lets Update resume.
  if (engine::PhysicMaterial* material = frictionMaterial())
    if (m_Car) material->dynamicFriction = m_Car->GetFriction();
  FrictionChangeFromOutside = false;
}
