/*
 * Takes damage off the car's hit points and runs its death. Damage comes in through OnMessage or a
 * direct ApplyDamage; the hit that uses up the health raises onPlayerDeath, spawns the explosion
 * and starts the delayed removal. The static finders rely on InPlay to tell a live car from a
 * wreck that is still in the scene.
 */
#include "car/Health.h"

#include "base/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"

void Health::DescribeFields(engine::FieldTable& fields) {
  fields.Add("health", &Health::health);
  fields.Add("DestroyTimerWhenDead", &Health::DestroyTimerWhenDead);
  fields.Add("ExplosionEffectTemplate", &Health::ExplosionEffectTemplate);
}

bool Health::InPlay(const engine::GameObject* car) {
  const Health* health = car ? car->GetComponent<Health>() : nullptr;
  return health && !health->IsDead() && !car->isMarkedForRemoval();
}

engine::GameObject* Health::FindCarInPlay() {
  for (engine::GameObject* o : engine::Engine::Current().ObjectsTagged(Tags::PLAYER_TAG))
    if (o->activeInHierarchy() && InPlay(o)) return o;
  return nullptr;
}

engine::GameObject* Health::FindPlayerCar() {
  if (engine::GameObject* car = FindCarInPlay()) return car;
  return engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG);
}

void Health::OnMessage(std::string_view name, const std::any& argument) {
  if (name != "ApplyDamage") return;
  // The pointer form of any_cast gives null for a payload that is not exactly an int, so such a
  // message is ignored instead of throwing.
  if (const int* dmg = std::any_cast<int>(&argument)) ApplyDamage(*dmg);
}

void Health::ApplyDamage(int dmg) {
  engine::Log::Info("APPLYING DAMAGE: " + std::to_string(dmg) +
                    " ____ Health remaining: " + std::to_string(health));
  // A wreck cannot die a second time, whoever sends the damage.
  if (IsDead()) return;
  health -= dmg;
  // With the default 5 points, a hit of 3 leaves 2 and ends here, while a hit of 100 leaves -95
  // and goes on to the death.
  if (health > 0) return;
  onPlayerDeath.Raise();
  if (const engine::GameObject* effect = ExplosionEffectTemplate.Get())
    engine::Instantiate(*effect, transform().position(), engine::Quat(1, 0, 0, 0));
  StartRoutine(DestroyAfterDelay());
}

engine::Routine Health::DestroyAfterDelay() {
  co_await engine::WaitForSeconds(DestroyTimerWhenDead);
  onPlayerDestroy.Raise();
  engine::Destroy(&gameObject());
}

// Whatever removes the car (the death delay, the garage), its removal is announced.
void Health::OnDestroy() { onPlayerDestroy.Raise(); }
