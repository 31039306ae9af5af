#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// Every `TimeBetweenSpawns` seconds, with chance `ProbOfSpawning`, spawns a copy of
// `TemplateToSpawn` ahead of itself (`Position.z` ahead, `Position.y` up), facing its own
// forward, and launches it back towards itself with `SpawnForce`.
class ObjectSpawner : public engine::ComponentOf<ObjectSpawner> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void Update() override;

  engine::Ref<engine::GameObject> TemplateToSpawn;
  engine::Vec3 Position{0.0f};
  float SpawnForce = 0.0f;
  float TimeBetweenSpawns = 1.0f;
  float ProbOfSpawning = 1.0f;
  float timerBetweenSpawns = 0.0f;

 private:
  void Spawn();
};
