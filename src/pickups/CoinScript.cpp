/*
 * Carries a coin from its fall to its pickup or its removal. While it falls, Update keeps the
 * marker beneath it; the first contact with "Ground" sets m_HasLanded and strips the solid
 * physics, and from then on Update pulls the coin towards the car. Entering the player's trigger
 * contact pays out in either phase, while expiry and the round events remove the coin without
 * paying.
 */
#include "pickups/CoinScript.h"

#include <string>

#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "car/Health.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "services/GenericMessageUI.h"
#include "services/SoundManager.h"

void CoinScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("m_Worth", &CoinScript::m_Worth);
  fields.Add("IsPremium", &CoinScript::IsPremium);
  fields.Add("pullDistance", &CoinScript::pullDistance);
  fields.Add("pullSpeed", &CoinScript::pullSpeed);
  fields.Add("TimeAlive", &CoinScript::TimeAlive);
  fields.Add("m_LandingIndicator", &CoinScript::m_LandingIndicator);
  fields.Add("pickUpSound", &CoinScript::pickUpSound);
  fields.Add("m_AddToCamera", &CoinScript::m_AddToCamera);
  fields.Add("landingIndicatorHeight", &CoinScript::landingIndicatorHeight);
}

void CoinScript::OnEnable() {
  Listen(RoundEvents::restartRound, &CoinScript::Delete);
  Listen(RoundEvents::onMainMenu, &CoinScript::Delete);
  Listen(RoundEvents::startGame, &CoinScript::Delete);
}

void CoinScript::Start() {
  engine::Engine& engine = engine::Engine::Current();
  // A wreck of the last round may still be in the scene, tagged before the car in play.
  m_Car = Health::FindPlayerCar();
  // The rig has to be looked up before the message, as TellCameraRig does nothing without one.
  m_CameraRig = engine.Find("CameraRig");
  if (m_AddToCamera) TellCameraRig("AddTarget");
}

void CoinScript::Delete() {
  if (m_AddToCamera) TellCameraRig("RemoveTarget");
  engine::Destroy(&gameObject());
}

void CoinScript::Update() {
  const engine::GameObject* car = m_Car.Get();
  // Without a car the countdown stands still too, along with the marker and the pull.
  if (!car) return;
  TimeAlive -= engine::Time::deltaTime;
  if (TimeAlive <= 0) Delete();
  const engine::Vec3 position = transform().position();
  if (m_HasLanded) {
    const engine::Vec3 toCar = car->transform().position() - position;
    const float distance = glm::length(toCar);
    // Moves at most pullSpeed units per frame, whatever the frame time. With 0.5 and a car 4 units
    // away the factor is 0.125, a step of 0.5; at 0.3 units the factor is 1 and the coin ends on
    // the car. A distance of 0 is left out because the step divides by it.
    if (distance <= pullDistance && distance > 0.0f)
      transform().SetPosition(position + toCar * (std::min(pullSpeed, distance) / distance));
    return;
  }
  // The marker follows x and z only; its height stays fixed however high the coin is.
  if (m_LandingIndicator)
    m_LandingIndicator->transform().SetPosition({position.x, landingIndicatorHeight, position.z});
}

void CoinScript::OnCollisionEnter(const engine::Collision& collision) {
  // Landing happens once, and contacts with anything not tagged "Ground" don't count.
  if (m_HasLanded || !collision.gameObject || !collision.gameObject->CompareTag("Ground")) return;
  m_HasLanded = true;
  if (m_LandingIndicator) m_LandingIndicator->SetActive(false);
  // From here on only the pull moves it and only its reach still meets the car: the body and
  // the solid collider leave, so the coins lying around cost the physics almost nothing.
  if (auto* body = GetComponent<engine::Rigidbody>()) engine::Destroy(body);
  for (const auto& component : gameObject().components())
    if (auto* collider = dynamic_cast<engine::Collider*>(component.get());
        collider && !collider->isTrigger())
      engine::Destroy(collider);
}

void CoinScript::OnTriggerEnter(engine::Collider& other) {
  if (m_Taken || !other.owner().CompareTag(Tags::PLAYER_TAG)) return;
  m_Taken = true;  // a car touching with two colliders takes the coin once
  // Sound and message depend on their services being there; the payout between them is raised
  // regardless.
  if (SoundManager* sound = SoundManager::instance) sound->PlayShot(pickUpSound);
  onPickup.Raise(m_Worth, IsPremium);
  if (GenericMessageUI* messages = GenericMessageUI::instance())
    messages->ShowTextImgObj("+" + std::to_string(m_Worth), IsPremium);
  TellCameraRig("RemoveTarget");
  engine::Destroy(&gameObject());
}

void CoinScript::TellCameraRig(std::string_view message) {
  if (engine::GameObject* rig = m_CameraRig.Get()) rig->SendMessage(message, &transform());
}
