/*
 * Holds the camera rig over the average of its targets and widens the view until they fit. Each
 * fixed step moves first and zooms second, because the size is measured from the m_DesiredPosition
 * that the move has just computed. Targets arrive through messages or direct calls, and the first
 * entry of m_Targets is taken to be the player, whose distance decides which others count.
 */
#include "round/CameraControl.h"

#include <algorithm>
#include <cmath>

#include "car/CarInstantiator.h"
#include "car/Health.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/PlayerOptions.h"
#include "platform/device/Settings.h"

void CameraControl::DescribeFields(engine::FieldTable& fields) {
  fields.Add("DynamicCamera", &CameraControl::DynamicCamera);
  fields.Add("m_DampTime", &CameraControl::m_DampTime);
  fields.Add("m_ScreenEdgeBuffer", &CameraControl::m_ScreenEdgeBuffer);
  fields.Add("m_MinSize", &CameraControl::m_MinSize);
  fields.Add("MaxDistance", &CameraControl::MaxDistance);
  fields.Add("m_Targets", &CameraControl::m_Targets);
  fields.Add("m_Camera", &CameraControl::m_Camera);
}

void CameraControl::Awake() { m_Camera = GetComponentInChildren<engine::Camera>(true); }

void CameraControl::OnEnable() {
  Listen(Health::onPlayerDeath, &CameraControl::Health_OnPlayerDeath);
  Listen(Health::onPlayerDestroy, &CameraControl::Health_OnPlayerDestroy);
  Listen(CarInstantiator::onCarInstantiated, &CameraControl::CarInstantiator_CarInstantiated);
}

void CameraControl::OnMessage(std::string_view name, const std::any& argument) {
  // The pointer form of any_cast gives null for any type other than Transform*, so a message with
  // another argument is ignored instead of throwing.
  engine::Transform* const* target = std::any_cast<engine::Transform*>(&argument);
  if (!target || !*target) return;
  if (name == "AddPlayer") AddPlayer(&(*target)->gameObject());
  if (name == "AddTarget") AddTarget(&(*target)->gameObject());
  if (name == "RemoveTarget") RemoveTarget(&(*target)->gameObject());
}

void CameraControl::AddPlayer(engine::GameObject* car) {
  engine::Log::Info("AddPlayer to rig: " + (car ? car->name() : std::string("none")));
  // Goes in front because InReach and Health_OnPlayerDestroy read entry 0 as the player.
  m_Targets.insert(m_Targets.begin(), car);
}

void CameraControl::AddTarget(engine::GameObject* obj) {
  if (DynamicCamera) m_Targets.push_back(obj);
}

// Takes out the first match only: a target added twice stays in view until it is removed twice.
void CameraControl::RemoveTarget(engine::GameObject* obj) {
  auto it = std::find(m_Targets.begin(), m_Targets.end(), engine::Ref<engine::GameObject>(obj));
  if (it != m_Targets.end()) m_Targets.erase(it);
}

// Appends whatever DynamicCamera says. On an empty list the first object takes the player's place.
void CameraControl::InitTargets(const std::vector<engine::GameObject*>& objects) {
  for (engine::GameObject* o : objects) m_Targets.push_back(o);
}

// The player's car is going: the view lets go of it and of what it kept in view. A wreck that
// leaves after the next round's car has come (replay pressed within the removal delay) takes
// only itself and the other wrecks.
void CameraControl::Health_OnPlayerDestroy() {
  if (m_Targets.empty() || !Health::InPlay(m_Targets[0].Get())) {
    m_Targets.clear();
    return;
  }
  // Targets without a Health component stay, and so do references whose object is already gone;
  // InReach passes over those.
  std::erase_if(m_Targets, [](const engine::Ref<engine::GameObject>& target) {
    const engine::GameObject* o = target.Get();
    return o && o->GetComponent<Health>() && !Health::InPlay(o);
  });
}

void CameraControl::CarInstantiator_CarInstantiated(engine::GameObject* car) {
  // A jump without smoothing. It also sets the rig's height, which FindAveragePosition then keeps.
  transform().SetPosition(car ? car->transform().position() : engine::Vec3(0.0f));
}

// A removed target reads as missing and counts as inactive.
bool CameraControl::InReach(const engine::GameObject* target) const {
  if (!target || !target->activeInHierarchy()) return false;
  const engine::GameObject* player = m_Targets.empty() ? nullptr : m_Targets[0].Get();
  // With no player to measure from, every active target counts, however far away.
  if (!player || player == target) return true;
  return glm::distance(target->transform().position(), player->transform().position()) <=
         MaxDistance;
}

// Averages x and z only, so targets at x = 0 and x = 40 put the centre at 20 while the rig stays
// at its own height. With nothing in reach the centre is the origin at that height.
void CameraControl::FindAveragePosition() {
  engine::Vec3 sum(0.0f);
  int count = 0;
  for (const auto& target : m_Targets) {
    if (!InReach(target.Get())) continue;
    sum += target->transform().position();
    ++count;
  }
  const float height = transform().position().y;
  m_DesiredPosition = count > 0 ? engine::Vec3(sum.x / static_cast<float>(count), height,
                                               sum.z / static_cast<float>(count))
                                : engine::Vec3(0.0f, height, 0.0f);
}

// Needs an up-to-date m_DesiredPosition. Offsets are taken in the rig's own space, where x runs
// across the screen and y up it.
float CameraControl::FindRequiredSize() const {
  const engine::Vec3 desiredLocal = transform().InverseTransformPoint(m_DesiredPosition);
  const float aspect = m_Camera ? m_Camera->aspect() : 1.0f;
  float size = 0.0f;
  for (const auto& target : m_Targets) {
    if (!InReach(target.Get())) continue;
    const engine::Vec3 offset =
        transform().InverseTransformPoint(target->transform().position()) - desiredLocal;
    size = std::max(size, std::abs(offset.y));
    // The orthographic size is half the view's height, so a sideways offset is divided by the
    // aspect: 32 across at 16:9 needs a size of 18.
    size = std::max(size, std::abs(offset.x) / aspect);
  }
  // The margin and the minimum hold across the screen's shorter side: a portrait screen shows
  // as much road beside the car as a landscape one shows above and below it.
  const float shorterSide = std::min(aspect, 1.0f);
  // At an aspect of 0.5 both are doubled, so a margin of 4 adds 8 to the size. From 1 upwards they
  // apply unchanged.
  return std::max(size + m_ScreenEdgeBuffer / shorterSide, m_MinSize / shorterSide);
}

void CameraControl::Move(float dt) {
  // Runs even with no targets, since Zoom reads the result after the early return below.
  FindAveragePosition();
  if (m_Targets.empty()) {
    transform().SetPosition(engine::Vec3(0.0f));
    return;
  }
  // m_MoveVelocity carries the speed from one step to the next; resetting it between steps would
  // make the motion jerk.
  transform().SetPosition(engine::SmoothDamp(transform().position(), m_DesiredPosition,
                                             m_MoveVelocity, m_DampTime, dt));
}

void CameraControl::Zoom(float dt) {
  if (!m_Camera) return;
  m_Camera->orthographicSize = engine::SmoothDamp(m_Camera->orthographicSize, FindRequiredSize(),
                                                  m_ZoomSpeed, m_DampTime, dt);
}

void CameraControl::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime;
  Move(dt);
  Zoom(dt);
}

// Goes straight to the place and size that Move and Zoom would only approach over time.
void CameraControl::SetStartPositionAndSize() {
  FindAveragePosition();
  transform().SetPosition(m_DesiredPosition);
  if (m_Camera) m_Camera->orthographicSize = FindRequiredSize();
}

void CameraControl::Shake(float duration, float magnitude) {
  // The player may turn shaking off (motion sickness); the crash itself is unchanged.
  if (engine::Settings::GetInt(engine::PlayerOptions::kScreenShake,
                               engine::PlayerOptions::kScreenShakeDefault) == 0)
    return;
  // One shake at a time: a second would save an already shaken position as its origin and leave
  // the rig there.
  if (lockShake) return;
  lockShake = true;
  StartRoutine(ShakeRoutine(duration, magnitude));
}

engine::Routine CameraControl::ShakeRoutine(float duration, float magnitude) {
  const engine::Vec3 origin = transform().position();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    const engine::Vec3 offset(m_Random.Range(-1.0f, 1.0f), m_Random.Range(-1.0f, 1.0f),
                              m_Random.Range(-1.0f, 1.0f));
    // Each offset is added to the saved origin, not to the current position, so the shakes cannot
    // add up to a drift. A magnitude of 0.5 moves each axis by at most 0.5.
    transform().SetPosition(origin + offset * magnitude);
    elapsed += engine::Time::deltaTime;
    co_await engine::NextFrame();
  }
  // Puts the rig back where the shake began. A duration of zero or less skips the loop and comes
  // straight here.
  transform().SetPosition(origin);
  lockShake = false;
}
