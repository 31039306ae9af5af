/*
 * Each update has the Online module dispatch its completions, if there is one.
 */
#include "platform/online/HostedDatabasePump.h"

#include "platform/online/Online.h"

namespace engine {

void HostedDatabasePump::Update() {
  if (auto* online = Engine::Current().FindModule<Online>()) online->DispatchCompletions();
}

}  // namespace engine
