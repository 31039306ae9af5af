#include "content/PickupTemplates.h"

#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/core/Prefabs.h"

namespace content {

PickupTemplates BuildPickupTemplates() {
  RegisterComponentTypes();
  SoundClips::Get();  // the prefabs name its clips
  PickupTemplates t;
  t.coin = engine::Prefabs::Load("Pickups/Coin");
  t.gem = engine::Prefabs::Load("Pickups/Gem");
  t.explosion = engine::Prefabs::Load("Effects/Explosion");
  t.dust = engine::Prefabs::Load("Effects/Dust");
  return t;
}

}  // namespace content
