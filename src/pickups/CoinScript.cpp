#include "pickups/CoinScript.h"

#include <string>

#include "flow/GameController.h"
#include "flow/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "round/CameraControl.h"
#include "services/GenericMessageUI.h"
#include "services/SoundManager.h"

namespace {
engine::GameObject& Owner(engine::Collider& collider) {
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
  return collider.gameObject();
}
}  // namespace

void CoinScript::OnEnable() {
  Listen(GameController::restartRound, &CoinScript::Delete);
  Listen(GameController::onMainMenu, &CoinScript::Delete);
  Listen(GameController::startGame, &CoinScript::Delete);
}

void CoinScript::RemapReferences(const engine::RefRemap& remap) { remap(m_LandingIndicator); }

void CoinScript::Start() {
  engine::Engine& engine = engine::Engine::Current();
  m_Car = engine.FindWithTag(Tags::PLAYER_TAG);
  if (engine::GameObject* rig = engine.Find("CameraRig"))
    m_CameraController = rig->GetComponent<CameraControl>();
  if (m_AddToCamera && m_CameraController) m_CameraController->AddTarget(&gameObject());
}

void CoinScript::Delete() {
  if (m_AddToCamera && m_CameraController) m_CameraController->RemoveTarget(&gameObject());
  engine::Destroy(&gameObject());
}

void CoinScript::Update() {
  const engine::GameObject* car = m_Car.Get();
  if (!car) return;
  TimeAlive -= engine::Time::deltaTime;
  if (TimeAlive <= 0) Delete();
  const engine::Vec3 position = transform().position();
  if (m_HasLanded) {
    const engine::Vec3 toCar = car->transform().position() - position;
    const float distance = glm::length(toCar);
    if (distance <= pullDistance && distance > 0.0f)
      transform().SetPosition(position + toCar * (std::min(pullSpeed, distance) / distance));
    return;
  }
  if (m_LandingIndicator)
    m_LandingIndicator->transform().SetPosition({position.x, 0.1f, position.z});
}

void CoinScript::OnCollisionEnter(const engine::Collision& collision) {
  if (m_HasLanded || !collision.gameObject || !collision.gameObject->CompareTag("Ground")) return;
  m_HasLanded = true;
  if (m_LandingIndicator) m_LandingIndicator->SetActive(false);
  // From here on only the pull moves it and only its reach still meets the car: the body and
  // the solid collider leave, so the coins lying around cost the physics almost nothing.
  if (auto* body = GetComponent<engine::Rigidbody>()) engine::Destroy(body);
  for (engine::Collider* collider : gameObject().GetComponents<engine::Collider>())
    if (!collider->isTrigger()) engine::Destroy(collider);
}

void CoinScript::OnTriggerEnter(engine::Collider& other) {
  if (m_Taken || !Owner(other).CompareTag(Tags::PLAYER_TAG)) return;
  m_Taken = true;  // a car touching with two colliders takes the coin once
  if (SoundManager* sound = SoundManager::instance) sound->PlayShot(pickUpSound);
  onPickup.Raise(m_Worth, IsPremium);
  if (GenericMessageUI* messages = GenericMessageUI::instance())
    messages->ShowTextImgObj("+" + std::to_string(m_Worth), IsPremium);
  if (m_CameraController) m_CameraController->RemoveTarget(&gameObject());
  engine::Destroy(&gameObject());
}
