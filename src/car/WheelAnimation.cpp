/*
 * Animates the wheels from the car's state: the front pivots follow CarMovement's turning status,
 * and the wheels spin with the body's speed. Update runs both steps until the death event sets
 * playerDead, after which the wheels keep their last pose. Steering acts on the pivots and spin on
 * the wheel objects, so neither overwrites the other when they are separate objects.
 */
#include "car/WheelAnimation.h"

#include "car/CarMovement.h"
#include "car/Health.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

void WheelAnimation::DescribeFields(engine::FieldTable& fields) {
  fields.Add("frontWheels", &WheelAnimation::frontWheels);
  fields.Add("rearWheels", &WheelAnimation::rearWheels);
  fields.Add("frontWheelParents", &WheelAnimation::frontWheelParents);
  fields.Add("wheelAnimationRotatingSpeed", &WheelAnimation::wheelAnimationRotatingSpeed);
  fields.Add("wheelAnimationTurningAngle", &WheelAnimation::wheelAnimationTurningAngle);
  fields.Add("LockAngle", &WheelAnimation::LockAngle);
  fields.Add("playerDead", &WheelAnimation::playerDead);
}

void WheelAnimation::Start() {
  carMovement = GetComponent<CarMovement>();
  rgb = GetComponent<engine::Rigidbody>();
}

void WheelAnimation::OnEnable() { Listen(Health::onPlayerDeath, &WheelAnimation::OnPlayerDeath); }

void WheelAnimation::Update() {
  if (playerDead) return;
  SteerFrontWheels();
  SpinWheels();
}

void WheelAnimation::SteerFrontWheels() {
  CarMovement* movement = carMovement.Get();
  // With LockAngle set, the pivots are no longer written here, but the wheels go on spinning.
  if (!movement || LockAngle) return;
  // Stays 0 for NEUTRAL, which brings the wheels straight; the default angle gives 40, 0 or -40
  // degrees.
  int dir = 0;
  if (movement->TurningStatus() == TurnStatus::TURN_RIGHT) dir = 1;
  if (movement->TurningStatus() == TurnStatus::TURN_LEFT) dir = -1;
  // Worked out again only when the steering changes.
  if (const int degrees = wheelAnimationTurningAngle * dir; degrees != m_turnDegrees) {
    m_turn = engine::AngleAxis(static_cast<float>(degrees), {0.0f, 1.0f, 0.0f});
    // Kept for the exact comparison with a pivot's local rotation below, which only skips the
    // write if both have the same form.
    m_turnHeld = glm::normalize(m_turn);
    m_turnDegrees = degrees;
  }
  const engine::Quat& turn = m_turn;
  for (const auto& pivot : frontWheelParents) {
    engine::GameObject* p = pivot.Get();
    if (!p) continue;
    // A pivot on the car itself takes the turn as its own rotation, and is left alone while the
    // steering holds (most frames), so its pose and those below it stay worked out.
    if (p->parent() == &gameObject()) {
      if (p->transform().localRotation() != m_turnHeld) p->transform().SetLocalRotation(turn);
    } else {
      // A pivot deeper in the hierarchy gets a world rotation built from the car's, so it has to
      // be set again each frame as the car turns.
      p->transform().SetRotation(transform().rotation() * turn);
    }
  }
}

void WheelAnimation::SpinWheels() {
  engine::Rigidbody* body = rgb.Get();
  if (!body) return;
  // At 125, a speed of 10 and a frame of 0.02 s, this is 125 x 10 x 0.02 = 25 degrees. Speed is a
  // length and has no sign, so the direction of travel does not change the direction of spin.
  const float degrees = static_cast<float>(wheelAnimationRotatingSpeed) *
                        glm::length(body->velocity()) * engine::Time::deltaTime;
  // Applied on the right of the wheel's local rotation below, so it turns about the wheel's own x
  // axis and adds to the spin so far.
  const engine::Quat spin = engine::AngleAxis(degrees, {1.0f, 0.0f, 0.0f});
  for (const auto* wheels : {&frontWheels, &rearWheels})
    for (const auto& wheel : *wheels)
      if (engine::GameObject* w = wheel.Get())
        w->transform().SetLocalRotation(w->transform().localRotation() * spin);
}
