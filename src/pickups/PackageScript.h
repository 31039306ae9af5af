#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// A delivery pickup of the package hunt: driving through it completes a stage.
class PackageScript : public engine::ComponentOf<PackageScript> {
 public:
  static inline engine::Event<> stageCompleted;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool m_Taken = false;
};
