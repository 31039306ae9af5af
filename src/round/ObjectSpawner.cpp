/*
 * Counts down by frame time and, at zero, rolls once for a spawn before starting the next
 * interval.
 */
#include "round/ObjectSpawner.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

void ObjectSpawner::DescribeFields(engine::FieldTable& fields) {
  fields.Add("TemplateToSpawn", &ObjectSpawner::TemplateToSpawn);
  fields.Add("Position", &ObjectSpawner::Position);
  fields.Add("SpawnForce", &ObjectSpawner::SpawnForce);
  fields.Add("TimeBetweenSpawns", &ObjectSpawner::TimeBetweenSpawns);
  fields.Add("ProbOfSpawning", &ObjectSpawner::ProbOfSpawning);
}

// Starting from a full interval puts the first chance TimeBetweenSpawns seconds in, not on the
// first frame.
void ObjectSpawner::Awake() { timerBetweenSpawns = TimeBetweenSpawns; }

void ObjectSpawner::Update() {
  timerBetweenSpawns -= engine::Time::deltaTime;
  if (timerBetweenSpawns > 0.0f) return;
  if (ProbOfSpawning >= engine::Random::Global().Value()) Spawn();
  // Restarts whether or not the roll succeeded, so a miss waits a full interval too.
  timerBetweenSpawns = TimeBetweenSpawns;
}

void ObjectSpawner::Spawn() {
  if (!TemplateToSpawn) return;
  const engine::Vec3 forward = transform().forward();
  // Position.x plays no part. With Position (0, 2, 10) the copy appears 10 units along the forward
  // and 2 units up in world space.
  const engine::Vec3 at =
      transform().position() + forward * Position.z + engine::Vec3(0, Position.y, 0);
  engine::GameObject* copy =
      engine::Instantiate(*TemplateToSpawn, at, engine::LookRotation(forward));
  if (auto* body = copy->GetComponent<engine::Rigidbody>()) body->AddForce(-forward * SpawnForce);
}
