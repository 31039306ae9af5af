/*
 * Judges one pass of the car through a gate and reports it to the course builder. Start links the
 * gate to the builder and the car; the trigger then compares the car's velocity with the gate's
 * forward direction and chooses success or failure, while a post hit leads straight to failure.
 * Whichever result comes first is final. A success also stores the speed grade, which later
 * decides how many arrows light and how many coins are launched.
 */
#include "course/RunThrough.h"

#include <cmath>

#include "car/CarMovement.h"
#include "course/ObjectManager.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Random.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr const char* kSpawnerTag = "Spawner";

}  // namespace

void RunThrough::DescribeFields(engine::FieldTable& fields) {
  fields.Add("Score", &RunThrough::Score);
  fields.Add("CoinTemplate", &RunThrough::CoinTemplate);
  fields.Add("CarTag", &RunThrough::CarTag);
  fields.Add("spriteRenderers", &RunThrough::spriteRenderers);
  fields.Add("successColor", &RunThrough::successColor);
  fields.Add("idleColor", &RunThrough::idleColor);
  fields.Add("transparentColor", &RunThrough::transparentColor);
  fields.Add("FailedSpriteHolder", &RunThrough::FailedSpriteHolder);
}

void RunThrough::Start() {
  if (FailedSpriteHolder) FailedSpriteHolder->SetActive(false);
  // Renderers set in the scene are kept as they are, since Tint counts from the front and their
  // order decides which parts are lit.
  if (spriteRenderers.empty())
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>())
      spriteRenderers.emplace_back(r);
  Tint(spriteRenderers.size(), idleColor);
  if (engine::GameObject* spawner = engine::Engine::Current().FindWithTag(kSpawnerTag))
    m_ObjectManager = spawner->GetComponent<ObjectManager>();
  // Without a car yet, the car that drives in is taken instead.
  FindCar(engine::Engine::Current().FindWithTag(CarTag));
}

void RunThrough::FindCar(engine::GameObject* car) {
  if (!car) return;
  m_CarMovement = car->GetComponent<CarMovement>();
  m_Rgb = car->GetComponent<engine::Rigidbody>();
}

void RunThrough::Tint(size_t count, engine::Color color) {
  for (size_t i = 0; i < count && i < spriteRenderers.size(); ++i)
    if (engine::MeshRenderer* r = spriteRenderers[i].Get()) r->material().color = color;
}

void RunThrough::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& car = other.owner();
  if (!IsCar(car)) return;
  if (!m_Rgb) FindCar(&car);
  const engine::Rigidbody* body = m_Rgb.Get();
  // Only the sign matters: any forward component passes, while standing still, moving exactly
  // sideways or having no body counts as a failure.
  const bool along = body && glm::dot(body->velocity(), transform().forward()) > 0.0f;
  if (along) {
    Succeed();
  } else {
    Failed();
  }
}

void RunThrough::ChildCollisionDetected(const engine::Collision& collision) {
  if (collision.gameObject && IsCar(*collision.gameObject)) Failed();
}

void RunThrough::Failed() {
  // Shared with Succeed, so a post hit followed by a drive through the gate stays failed and is
  // reported once.
  if (m_Attempted) return;
  m_Attempted = true;
  m_Success = false;
  Tint(3, transparentColor);
  if (FailedSpriteHolder) FailedSpriteHolder->SetActive(true);
  if (ObjectManager* manager = m_ObjectManager.Get()) manager->ObjectFailed(this, &gameObject());
}

void RunThrough::Succeed() {
  if (m_Attempted) return;
  m_Attempted = true;
  m_Success = true;
  // The order matters: GetDiscreteCharge reads the stored m_Charge, not the current speed, so
  // calling it first would grade the pass from the old value.
  m_Charge = GetCharge();
  m_DiscreteCharge = GetDiscreteCharge();
  m_Perfect = m_DiscreteCharge % MaxDiscreteCharge() == 0;
  Tint(static_cast<size_t>(m_DiscreteCharge), successColor);
  if (ObjectManager* manager = m_ObjectManager.Get()) manager->ObjectCleared(this, &gameObject());
}

float RunThrough::GetCharge() const {
  const engine::Rigidbody* body = m_Rgb.Get();
  const CarMovement* movement = m_CarMovement.Get();
  const CarSystem::ICar* car = movement ? movement->TheCar() : nullptr;
  // A missing body or car gives a charge of 0, and the test on the top speed also prevents a
  // division by zero below.
  if (!body || !car || car->GetMaxVelocity() <= 0.0f) return 0.0f;
  return engine::Clamp01(glm::length(body->velocity()) / car->GetMaxVelocity());
}

// Thirds of the charge, halves going to the even neighbour (the default rounding mode).
int RunThrough::GetDiscreteCharge() const {
  // A charge of 0.6 gives 1.8 and rounds to 2; 0.5 gives 1.5 and also rounds to 2; 0.1 gives 0.3
  // and rounds to 0.
  return static_cast<int>(std::nearbyint(static_cast<float>(MaxDiscreteCharge()) * m_Charge));
}

void RunThrough::SpawnCoins() {
  if (!m_Success || !CoinTemplate) return;
  engine::Random& random = engine::Random::Global();
  const engine::Vec3 from = transform().position() + engine::Vec3(0, 2, 0);
  // One coin per step of the grade, so a pass graded 0 launches none.
  for (int i = 0; i < m_DiscreteCharge; ++i) {
    engine::GameObject* coin = engine::Instantiate(*CoinTemplate, from, engine::Quat(1, 0, 0, 0));
    // The negated height puts the blast centre at or below the coin, so the push tends upwards,
    // and the small random shift sideways spreads the coins.
    const engine::Vec3 offset(-random.Range(-0.5f, 0.5f), -static_cast<float>(random.Range(0, 10)),
                              -random.Range(-0.5f, 0.5f));
    if (auto* body = coin->GetComponent<engine::Rigidbody>())
      body->AddExplosionForce(30000.0f, coin->transform().position() + offset, 100.0f);
  }
}
