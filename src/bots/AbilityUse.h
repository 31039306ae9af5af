#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace bots {

// How a bot uses its abilities, from what the screen shows: the police cars around the car
// (positions frame to frame) and the ability bar (each slot's icon, count and cooldown fill).
// It taps the slot of the ability the moment calls for and makes the short second touch that
// fires it: the shield (or slow motion) when a police car is about to hit, oil or spikes (or
// invisibility, or a boost) when one follows close behind, the turret or the bomb when one is
// straight ahead. With no police car close, it
// steers for an ability pickup in view ahead.
class AbilityUse {
 public:
  // Steers for a pickup when the way is clear (and the driver is not dodging), and adds the
  // fire gesture to this frame's touches when an ability is called for.
  void Fill(engine::InputState& state, const engine::GameObject& car, float dt,
            bool dodging = false);
  void Forget();

  float hitSeconds = 0.9f;      // a police car this close in time is about to hit
  float hitRadius = 4.5f;       // ... passing this close
  float chaseDistance = 16.0f;  // a police car this close behind is on the car's tail
  float aheadDistance = 40.0f;  // a police car this close ahead, and
  float aheadAngle = 12.0f;     // ... within this angle of the heading, is in the line of fire
  float pauseAfterFire = 1.0f;  // seconds between two firings
  float clearRadius = 15.0f;    // no police car this close: free to fetch a pickup
  float pickupReach = 60.0f;    // a pickup this close, and
  float pickupAngle = 90.0f;    // ... within this angle of the heading, is worth the detour

 private:
  enum class Kind { Shield, SlowMo, Oil, Spikes, Invisible, Boost, Bomb, Turret, Other };
  struct Slot {
    engine::GameObject* object;
    Kind kind;
  };
  struct Seen {
    engine::Ref<engine::GameObject> cop;
    engine::Vec3 position;
    engine::Vec3 velocity;
  };
  void Observe(const engine::Vec3& around, float dt);
  // The slot of the first of `wanted` that is held and not cooling down, or null.
  engine::GameObject* Ready(std::initializer_list<Kind> wanted) const;
  engine::GameObject* Choose(const engine::GameObject& car, const engine::Vec3& velocity) const;
  void ReadBar();
  void SteerForPickup(engine::InputState& state, const engine::GameObject& car) const;

  std::vector<Seen> m_seen;
  std::vector<Seen> m_previous;
  std::vector<Slot> m_slots;
  engine::Ref<engine::GameObject> m_bar;
  engine::Vec3 m_lastCarPosition{0.0f};
  bool m_hasLastCar = false;
  float m_pause = 0.0f;
  bool m_releasing = false;
};

}  // namespace bots
