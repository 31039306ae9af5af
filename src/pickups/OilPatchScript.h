#pragma once

#include "platform/core/Component.h"

// An oil patch: police cars that drive into it spin (they react to the "Oil" tag themselves);
// it wears out after `numberOfHits` of them and is swept away when the round restarts or the
// game returns to the menu.
class OilPatchScript : public engine::ComponentOf<OilPatchScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

  int numberOfHits = 3;

 private:
  void Remove();
};
