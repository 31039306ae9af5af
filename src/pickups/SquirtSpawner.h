#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// Drops `m_Amount` copies of `m_Object` from `m_SpawnPointObj`, one every `m_SpawnDelay`
// seconds, starting a second after it starts; each copy is thrown straight down.
class SquirtSpawner : public engine::ComponentOf<SquirtSpawner> {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  void Start() override;

  engine::Ref<engine::GameObject> m_Object;
  int m_Amount = 1;
  engine::Ref<engine::GameObject> m_SpawnPointObj;
  float m_SpawnDelay = 0.1f;

 private:
  engine::Routine Squirt();
};
