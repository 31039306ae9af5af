#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"

enum class ObstacleState { IsIdle = 0, IsFailed = 1, IsOngoing = 2, IsCompleted = 3 };
namespace engine {
template <>
struct EnumNames<ObstacleState> {
  static constexpr std::array<std::string_view, 4> names{"IsIdle", "IsFailed", "IsOngoing",
                                                         "IsCompleted"};
};
}  // namespace engine

// An early pickup-like mark: the car driving in sets it going and shows its effect; it is
// removed a while after it expires.
class Obstacle : public engine::ComponentOf<Obstacle> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr double kRemovalDelay = 10.0;

  void OnTriggerEnter(engine::Collider& other) override;
  void Expire();

  std::string PlayerTag = "Car";
  engine::Ref<engine::GameObject> specialEffect;
  engine::AudioClipPtr soundEffect;
  ObstacleState obstacleState = ObstacleState::IsIdle;
};
