/*
 * Switches the turret object on or off as the show-turret event asks, after subscribing to it in
 * OnEnable.
 */
#include "abilities/turret/RoofSpawnPointScript.h"

#include <string>

#include "base/AbilityEvents.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"

void RoofSpawnPointScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("Turret", &RoofSpawnPointScript::Turret);
}

void RoofSpawnPointScript::OnEnable() {
  Listen(AbilityEvents::OnShowTurret, &RoofSpawnPointScript::ShowTurret);
}

void RoofSpawnPointScript::ShowTurret(bool show) {
  engine::GameObject* turret = Turret.Get();
  // An event that repeats the present state ends here, so SetActive and the log line are kept for
  // real changes.
  if (!turret || turret->activeSelf() == show) return;
  turret->SetActive(show);
  engine::Log::Info(std::string("<RoofSpawnPointScript>: roof turret ") +
                    (show ? "mounted" : "taken down"));
}
