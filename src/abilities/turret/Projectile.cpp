/*
 * Moves the shot forward frame by frame and leaves contact to the trigger callback, which works
 * out the object struck, marks the shot spent, hands a police car to Hit and then destroys the
 * shot. Hit either finishes a car that is already dead or kills it and pushes its body away.
 */
#include "abilities/turret/Projectile.h"

#include "base/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "round/CopCarScript.h"

void Projectile::DescribeFields(engine::FieldTable& fields) {
  fields.Add("speed", &Projectile::speed);
  fields.Add("explosionForce", &Projectile::explosionForce);
  fields.Add("radius", &Projectile::radius);
  fields.Add("lift", &Projectile::lift);
}

void Projectile::Update() {
  transform().SetPosition(transform().position() +
                          transform().forward() * (speed * engine::Time::deltaTime));
}

void Projectile::OnTriggerEnter(engine::Collider& other) {
  if (m_Spent) return;
  // A collider that belongs to a body is judged by the body's object, so the tag is read there and
  // not on a part.
  engine::Rigidbody* body = other.attachedRigidbody();
  engine::GameObject& object = body ? body->gameObject() : other.gameObject();
  if (object.CompareTag(Tags::PLAYER_TAG)) return;
  m_Spent = true;
  if (object.CompareTag(Tags::COPCAR_TAG)) Hit(object);
  engine::Destroy(&gameObject());
}

void Projectile::Hit(engine::GameObject& cop) {
  CopCarScript* script = cop.GetComponent<CopCarScript>();
  if (!script) return;
  if (script->IsDead()) {
    script->dieImmediate();
    return;
  }
  script->DIE(0.0f);
  // From the shot's height at the car, a unit ahead of it: the car is thrown back and up.
  const engine::Vec3 carPosition = cop.transform().position();
  // A car at (10, 0, 5) facing (0, 0, 1) and a shot at height 1.5 give the centre (10, 1.5, 6).
  const engine::Vec3 centre = engine::Vec3(carPosition.x, transform().position().y, carPosition.z) +
                              cop.transform().forward();
  if (auto* copBody = cop.GetComponent<engine::Rigidbody>())
    copBody->AddExplosionForce(explosionForce, centre, radius, lift);
}
