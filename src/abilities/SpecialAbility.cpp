/*
 * Fires the selected ability of the player's car and carries out its effect. Fire checks the car,
 * the cooldown and the amount held, then FireAbility triggers the event named after the item, and
 * the handler bound to that name in ListenToEffects does the work. Effects that last start a
 * routine that undoes them later. Update counts the cooldowns down in coarse steps. The shield can
 * also be raised by a round event, without passing through Fire.
 */
#include "abilities/SpecialAbility.h"

#include <algorithm>

#include "abilities/SpecialAbilityInventory.h"
#include "abilities/SpecialAbilityUI.h"
#include "base/AbilityEvents.h"
#include "base/EventManager.h"
#include "base/RoundEvents.h"
#include "car/CarModifier.h"
#include "car/CarMovement.h"
#include "car/Health.h"
#include "car/PlayerCarController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Prefabs.h"
#include "platform/core/Time.h"
#include "platform/gfx/Color.h"
#include "platform/physics/Rigidbody.h"
#include "services/SoundManager.h"

void SpecialAbility::DescribeFields(engine::FieldTable& fields) {
  fields.Add("selectedSpecialAbility", &SpecialAbility::selectedSpecialAbility);
  fields.Add("timeBetweenCalcCooldownTimers", &SpecialAbility::timeBetweenCalcCooldownTimers);
  fields.Add("InvisibleAbilityName", &SpecialAbility::InvisibleAbilityName);
  fields.Add("SlowMoAbilityName", &SpecialAbility::SlowMoAbilityName);
  fields.Add("BoostAbilityName", &SpecialAbility::BoostAbilityName);
  fields.Add("BombAbilityName", &SpecialAbility::BombAbilityName);
  fields.Add("OilAbilityName", &SpecialAbility::OilAbilityName);
  fields.Add("RoadSpikesAbilityName", &SpecialAbility::RoadSpikesAbilityName);
  fields.Add("ShieldAbilityName", &SpecialAbility::ShieldAbilityName);
  fields.Add("TurretAbilityName", &SpecialAbility::TurretAbilityName);
  fields.Add("shieldColor", &SpecialAbility::shieldColor);
  fields.Add("shieldGlow", &SpecialAbility::shieldGlow);
}

namespace {
const engine::Vec3 kUp(0, 1, 0);
}  // namespace

void SpecialAbility::Awake() {
  m_CarModifier = GetComponent<CarModifier>();
  m_CarMovement = GetComponent<CarMovement>();
  m_Rgb = GetComponent<engine::Rigidbody>();
}

void SpecialAbility::OnEnable() {
  ListenToEffects();
  Listen(PlayerCarController::onFireSpecialAbility, &SpecialAbility::Fire);
  Listen(SpecialAbilityUI::onAbilitySelected, &SpecialAbility::OnSelectAbility);
  Listen(RoundEvents::onPlayerInvincible, &SpecialAbility::RoundManager_OnPlayerInvincible);
  // Zero means ready, so enabling the component clears the cooldowns still running.
  for (const SpecialAbilityItem* item : SpecialAbilityInventory::allSpecialAbilities)
    abilityCooldowns[item->Name] = 0.0f;
}

void SpecialAbility::ListenToEffects() {
  // The names are fields that data can set, so the table holds pointers to them and is built on
  // enabling. An item reaches its effect only when its Name equals one of these.
  const std::pair<const std::string*, void (SpecialAbility::*)()> effects[] = {
      {&InvisibleAbilityName, &SpecialAbility::Invisible},
      {&SlowMoAbilityName, &SpecialAbility::SlowMo},
      {&BoostAbilityName, &SpecialAbility::Boost},
      {&BombAbilityName, &SpecialAbility::Bomb},
      {&OilAbilityName, &SpecialAbility::Oil},
      {&RoadSpikesAbilityName, &SpecialAbility::RoadSpike},
      {&ShieldAbilityName, &SpecialAbility::Shield},
      {&TurretAbilityName, &SpecialAbility::Turret},
  };
  for (const auto& [name, effect] : effects)
    if (engine::Event<>* event = EventManager::Named(*name)) Listen(*event, effect);
}

// The shield's routines end with the component: nothing will lower it.
void SpecialAbility::OnDisable() {
  if (m_ShieldUp) AbilityEvents::OnPlayerInvincible.Raise(false);
  m_ShieldUp = false;
}

// A slow motion whose car goes before its time is up would leave the game slowed for good.
void SpecialAbility::OnDestroy() {
  // The count is above zero when a slow motion was cut off during its wait. The scale is compared
  // too, so that a different scale set elsewhere in the meantime is left as it is.
  if (m_SlowMoRunning > 0 && engine::Time::timeScale == kSlowMoScale) engine::Time::timeScale = 1;
}

bool SpecialAbility::IsShieldUpOnCarInPlay() {
  const engine::GameObject* car = Health::FindCarInPlay();
  const SpecialAbility* abilities = car ? car->GetComponent<SpecialAbility>() : nullptr;
  return abilities && abilities->shieldUp();
}

void SpecialAbility::Update() { StepCooldowns(engine::Time::deltaTime); }

// In steps of timeBetweenCalcCooldownTimers: the first step after a firing already takes a
// whole step off, so a cooldown of 5 lets the ability fire again 4 to 5 seconds later. The
// next step is due a whole step after this one was due, not after the frame that ran it, so the
// steps keep their pace instead of falling a frame behind each time.
void SpecialAbility::StepCooldowns(float dt) {
  // With a step of 1 s and frames of 0.4 s, the timer goes 0.6, 0.2, -0.2. The third frame takes
  // the full 1.2 s off each cooldown and sets the next step 0.8 s ahead.
  timerRecalcAbilityCooldown -= dt;
  timeSinceLastRecalc += dt;
  if (timerRecalcAbilityCooldown > 0) return;
  for (auto& [name, seconds] : abilityCooldowns) seconds -= timeSinceLastRecalc;
  // After a frame longer than a step the sum may still be negative; zero then makes the next step
  // due on the next frame instead of building up a debt. No time is lost, as the elapsed time was
  // taken off in full.
  timerRecalcAbilityCooldown =
      std::max(timerRecalcAbilityCooldown + timeBetweenCalcCooldownTimers, 0.0f);
  timeSinceLastRecalc = 0;
}

void SpecialAbility::OnSelectAbility(SpecialAbilityItem* abilityItem) {
  selectedSpecialAbility = abilityItem;
  if (!abilityItem) return;
  engine::Log::Info("<SpecialAbility>: ABILITY NAME: " + abilityItem->Name);
  // Raised for other abilities too, with false, so that choosing one puts the turret away.
  AbilityEvents::OnShowTurret.Raise(abilityItem->Name == TurretAbilityName);
}

void SpecialAbility::Fire() {
  // The gesture reaches every player's car; a wreck still in the scene spends nothing.
  SpecialAbilityItem* item = selectedSpecialAbility;
  if (!item || !Health::InPlay(&gameObject())) return;
  auto cooldown = abilityCooldowns.find(item->Name);
  // Cooldowns come from repeated float subtraction and can end a hair above zero, so a remainder
  // up to kCooldownRounding counts as ready. They may also run below zero, which means the same.
  if (cooldown != abilityCooldowns.end() && cooldown->second > kCooldownRounding) return;
  if (item->AmountHeld <= 0) return;
  // Raised only after the checks above, so a refused firing uses up nothing and starts no
  // cooldown.
  onConsumedAbility.Raise(item);
  FireAbility();
  abilityCooldowns[item->Name] = item->Cooldown;
}

void SpecialAbility::FireAbility() {
  const SpecialAbilityItem* item = selectedSpecialAbility;
  if (!item) return;
  engine::Log::Info("<SpecialAbility>: FireAbility:" + item->Name);
  EventManager::TriggerEvent(item->Name);
  if (item->SoundEffect.empty()) return;
  // The sound is optional: a clip that is not there plays nothing.
  if (auto clip = engine::NamedAssets<engine::AudioClip>::Find(item->SoundEffect))
    if (SoundManager* sound = SoundManager::instance) sound->PlayShot(clip);
}

void SpecialAbility::Invisible() {
  engine::Log::Info("<SpecialAbility>: INVISIBLE!");
  if (CarModifier* modifier = m_CarModifier.Get()) modifier->Invisible(true);
  StartRoutine(VisibleAfter(kInvisibleSeconds));
}

engine::Routine SpecialAbility::VisibleAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (CarModifier* modifier = m_CarModifier.Get()) modifier->Invisible(false);
  EventManager::TriggerEvent("PlayerVisible");
}

void SpecialAbility::SlowMo() {
  engine::Log::Info("<SpecialAbility>: SLOWMO!");
  engine::Time::timeScale = kSlowMoScale;
  StartRoutine(NormalTimeAfter(kSlowMoSeconds));
}

engine::Routine SpecialAbility::NormalTimeAfter(float seconds) {
  // Counted up before the wait and down after it. If the car goes during the wait, the second half
  // does not run and the count stays above zero, which is how OnDestroy knows that it must restore
  // the time scale.
  ++m_SlowMoRunning;
  co_await engine::WaitForSeconds(seconds);
  --m_SlowMoRunning;
  engine::Time::timeScale = 1;
}

void SpecialAbility::Boost() {
  engine::Log::Info("<SpecialAbility>: BOOST!");
  if (engine::Rigidbody* body = m_Rgb.Get())
    body->SetVelocity(body->velocity() + transform().forward() * kBoostSpeed);
}

// Places a copy of the item's effect kDropBehind behind the car and `up` above its position,
// turned like the car. A car at (0, 0, 10) facing +z with `up` 1 drops it at (0, 1, 10 -
// kDropBehind). Returns null when nothing is selected, or when the template is unnamed or cannot
// be loaded, so callers must check before using the result.
engine::GameObject* SpecialAbility::SpawnEffect(float up) {
  const SpecialAbilityItem* item = selectedSpecialAbility;
  if (!item) return nullptr;
  engine::GameObject* effect = nullptr;
  // A template that cannot be loaded is logged and costs only the effect; the exception does not
  // travel up through the event into Fire, which still sets the cooldown.
  try {
    effect = item->EffectTemplate.empty() ? nullptr : engine::Prefabs::Load(item->EffectTemplate);
  } catch (const engine::AssetError& e) {
    engine::Log::Error("<SpecialAbility>: the effect of " + item->Name +
                       " cannot be loaded: " + e.what());
    return nullptr;
  }
  if (!effect) {
    engine::Log::Error("<SpecialAbility>: " + item->Name + " has no effect template");
    return nullptr;
  }
  const engine::Transform& car = transform();
  const engine::Vec3 behind = -car.forward();
  return engine::Instantiate(*effect, car.position() + behind * kDropBehind + kUp * up,
                             car.rotation());
}

void SpecialAbility::Bomb() {
  engine::Log::Info("<SpecialAbility>: BOMB!");
  engine::GameObject* bomb = SpawnEffect(1.0f);
  if (!bomb) return;
  // The bomb starts with the car's velocity, so it moves along with the car at first instead of
  // standing still on the road.
  if (auto* body = bomb->GetComponent<engine::Rigidbody>())
    if (const engine::Rigidbody* car = m_Rgb.Get()) body->SetVelocity(car->velocity());
  // SpawnEffect gave it the car's rotation; this adds a quarter turn about the z axis.
  bomb->transform().Rotate(engine::Vec3(0, 0, 1), 90.0f);
}

void SpecialAbility::Oil() { SpawnEffect(0.0f); }

void SpecialAbility::RoadSpike() { SpawnEffect(0.0f); }

void SpecialAbility::RoundManager_OnPlayerInvincible() {
  // The round event reaches cars that are out of play as well, and those must not raise a shield.
  if (Health::InPlay(&gameObject())) Shield();
}

void SpecialAbility::Shield() {
  // A renewed shield gets its full time. If the earlier timers were left running, the first would
  // lower it kShieldSeconds after the first raise, and two blinks would paint over each other.
  if (m_ResetRoutine) StopRoutine(m_ResetRoutine);
  if (m_BlinkRoutine) StopRoutine(m_BlinkRoutine);
  m_ResetRoutine = StartRoutine(ShieldDownAfter(kShieldSeconds));
  m_BlinkRoutine = StartRoutine(BlinkAfter(kShieldBlinkFrom));
  m_ShieldUp = true;
  AbilityEvents::OnPlayerInvincible.Raise(true);
  ShowShieldLook(true);
}

engine::Routine SpecialAbility::ShieldDownAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // Cleared before the event is raised, so a listener that raises the shield again at once finds
  // no finished routine to stop.
  m_ResetRoutine = {};
  m_ShieldUp = false;
  AbilityEvents::OnPlayerInvincible.Raise(false);
}

// The shield's look and the body's own colour in turn through the last second; the shield's look
// for a tenth of a second after the shield has dropped.
engine::Routine SpecialAbility::BlinkAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // Counted from the start of the blink, the look goes off at 0, on at 0.2, off at 0.4, on at 0.6,
  // off at 0.8, on at 1.0 and off for good at 1.1 s.
  for (int i = 0; i < 2; ++i) {
    ShowShieldLook(false);
    co_await engine::WaitForSeconds(0.2f);
    ShowShieldLook(true);
    co_await engine::WaitForSeconds(0.2f);
  }
  ShowShieldLook(false);
  co_await engine::WaitForSeconds(0.2f);
  ShowShieldLook(true);
  co_await engine::WaitForSeconds(0.1f);
  ShowShieldLook(false);
  m_BlinkRoutine = {};
}

// The body takes the shield's colour and the glow around the car lights up: a colour alone would
// not read on a car of about that colour.
void SpecialAbility::ShowShieldLook(bool shown) {
  // The glow is switched before the modifier is checked, so it still follows the shield on a car
  // without a CarModifier.
  if (engine::GameObject* glow = shieldGlow.Get()) glow->SetActive(shown);
  CarModifier* modifier = m_CarModifier.Get();
  if (!modifier) return;
  if (shown) {
    modifier->ChangeCarBodyColor(shieldColor);
  } else {
    modifier->ChangeCarBodyColor();
  }
}

// Does no firing of its own: it only raises the event, and what happens next is up to its
// listeners.
void SpecialAbility::Turret() {
  engine::Log::Info("<SpecialAbility>: Turret()");
  AbilityEvents::OnFireTurret.Raise();
}
