#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// The roof mount of the player's car: shows the turret while the turret ability is selected.
class RoofSpawnPointScript : public engine::ComponentOf<RoofSpawnPointScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnEnable() override;

  void ShowTurret(bool show);

  engine::Ref<engine::GameObject> Turret;
};
