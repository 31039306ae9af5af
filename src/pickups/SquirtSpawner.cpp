/*
 * Start checks both references and hands the dropping to a routine, which makes one copy per pass
 * and sleeps in between.
 */
#include "pickups/SquirtSpawner.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

void SquirtSpawner::DescribeFields(engine::FieldTable& fields) {
  fields.Add("m_Object", &SquirtSpawner::m_Object);
  fields.Add("m_Amount", &SquirtSpawner::m_Amount);
  fields.Add("m_SpawnPointObj", &SquirtSpawner::m_SpawnPointObj);
  fields.Add("m_SpawnDelay", &SquirtSpawner::m_SpawnDelay);
}

void SquirtSpawner::Start() {
  if (!m_Object || !m_SpawnPointObj) {
    engine::Log::Error("<SquirtSpawner>: " + gameObject().name() +
                       " needs an object to drop and a spawn point");
    return;
  }
  StartRoutine(Squirt());
}

engine::Routine SquirtSpawner::Squirt() {
  co_await engine::WaitForSeconds(1.0f);
  // An amount of 3 with a delay of 0.1 drops copies about 1.0, 1.1 and 1.2 seconds after Start;
  // zero or less drops none.
  for (int i = 0; i < m_Amount; ++i) {
    // Either may have gone meanwhile (a removed spawn point, a template of an ended scene).
    if (!m_Object || !m_SpawnPointObj) co_return;
    engine::GameObject* copy = engine::Instantiate(*m_Object);
    // A template without a rigidbody is still dropped, only without the push.
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) body->SetVelocity({0, -20, 0});
    // The point's position is read for each copy, so a moving spawn point is followed.
    copy->transform().SetPosition(m_SpawnPointObj->transform().position());
    co_await engine::WaitForSeconds(m_SpawnDelay);
  }
}
