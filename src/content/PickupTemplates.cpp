/*
 * Builds the coin, gem, explosion and dust templates in code and keeps them with the engine under
 * fixed names, so that later calls find them again instead of building a second set. Pickup
 * assembles the two collectables from the scene's tunables, and Effect assembles the two one-off
 * effects from the constants passed to it. Sounds come from SoundClips, which synthesises its
 * clips on first use.
 */
#include "content/PickupTemplates.h"

#include <nlohmann/json.hpp>

#include "content/ArenaBlocks.h"
#include "content/ContentHelpers.h"
#include "content/EffectLifetime.h"
#include "content/SoundClips.h"
#include "pickups/CoinScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "services/ColourSafeShape.h"

namespace content {

namespace {
using engine::GameObject;
using engine::Vec3;

// Reads its numbers with at(), so a missing tunable throws instead of falling back to a default.
// Coin and gem differ only in the arguments: premium also picks the gem sound and adds the second,
// colour-safe shape.
GameObject* Pickup(const char* name, const nlohmann::json& t, bool premium, engine::Color color,
                   engine::MeshKind mesh) {
  GameObject* pickup = engine::Engine::Current().CreateTemplate(name);
  pickup->SetLayer(kPickupLayer);
  auto* body = pickup->AddComponent<engine::Rigidbody>();
  body->SetMass(0.1f);
  body->SetAngularDrag(5.0f);
  // The small sphere is the solid one that rests on the ground; the wider one below is a trigger
  // and blocks nothing.
  pickup->AddComponent<engine::SphereCollider>(0.35f);
  // The reach sits on the pickup itself, so that it reports to the coin with or without a body.
  pickup->AddComponent<engine::SphereCollider>(1.6f)->SetIsTrigger(true);
  const auto material = engine::MakeMaterial(color, engine::Shading::Emissive, name);
  GameObject* look = Shape(pickup, "Look", mesh, Vec3(0), Vec3(0.9f, 0.25f, 0.9f), material);
  if (premium) {
    // Seen from above coins and gems are both round: in the colour-safe mode a gem is a
    // diamond.
    GameObject* diamond = Shape(pickup, "ColourSafeLook", engine::MeshKind::Box, Vec3(0),
                                Vec3(0.65f, 0.3f, 0.65f), material);
    diamond->transform().SetLocalRotation(engine::Euler(0, 45, 0));
    // Starts hidden, because both shapes sit at the same spot and would otherwise show through
    // each other.
    diamond->SetActive(false);
    auto* safe = pickup->AddComponent<ColourSafeShape>();
    safe->safeShape = diamond;
    safe->usualShape = look;
  }
  GameObject* marker =
      Shape(pickup, "LandingIndicator", engine::MeshKind::Quad, Vec3(0), Vec3(1.2f, 1, 1.2f),
            engine::MakeMaterial(color.WithAlpha(0.5f), engine::Shading::Unlit));
  auto* coin = pickup->AddComponent<CoinScript>();
  coin->m_Worth = t.at("worth").get<int>();
  coin->IsPremium = premium;
  coin->pullDistance = t.at("pullDistance").get<float>();
  coin->pullSpeed = t.at("pullSpeed").get<float>();
  coin->TimeAlive = t.at("timeAlive").get<float>();
  coin->m_LandingIndicator = marker;
  coin->pickUpSound = premium ? SoundClips::Get().gem : SoundClips::Get().coin;
  coin->m_AddToCamera = false;
  return pickup;
}

// The burst and its optional sound live on one object, which EffectLifetime removes as a whole. A
// null sound gives a silent effect with no audio source.
GameObject* Effect(const char* name, int burst, float speed, float size, float lifetime,
                   engine::Color start, engine::Color end, const engine::AudioClipPtr& sound) {
  GameObject* effect = engine::Engine::Current().CreateTemplate(name);
  auto* particles = effect->AddComponent<engine::ParticleSystem>();
  particles->burst = burst;
  particles->startSpeed = speed;
  particles->startSize = size;
  particles->startLifetime = lifetime;
  particles->spread = 80.0f;
  particles->gravity = 2.0f;
  particles->startColor = start;
  particles->endColor = end;
  if (sound) {
    auto* source = effect->AddComponent<engine::AudioSource>();
    source->clip = sound;
    source->playOnAwake = true;
  }
  // Half a second more than a particle lives, so that the burst can fade out before its object
  // goes: 1.2 + 0.5 = 1.7 s for the explosion, 0.7 + 0.5 = 1.2 s for the dust.
  effect->AddComponent<EffectLifetime>()->seconds = lifetime + 0.5f;
  return effect;
}
}  // namespace

PickupTemplates BuildPickupTemplates(const nlohmann::json& scene) {
  engine::Engine& engine = engine::Engine::Current();
  PickupTemplates t;
  // The coin stands for the whole set, since the four are built together. When it is found, the
  // scene argument is not read, so other tunables passed later change nothing.
  if ((t.coin = engine.FindTemplate("Pickups/Coin"))) {
    t.gem = engine.FindTemplate("Pickups/Gem");
    t.explosion = engine.FindTemplate("Effects/Explosion");
    t.dust = engine.FindTemplate("Effects/Dust");
    return t;
  }
  t.coin = Pickup("Pickups/Coin", scene.at("coin"), false, engine::Color::Hex(0xf4c430),
                  engine::MeshKind::Cylinder);
  t.gem = Pickup("Pickups/Gem", scene.at("gem"), true, engine::Color::Hex(0x3fd0e0),
                 engine::MeshKind::Sphere);
  t.explosion = Effect("Effects/Explosion", 40, 9.0f, 1.4f, 1.2f, engine::Color::Hex(0xffb347),
                       engine::Color(0.25f, 0.2f, 0.2f, 0.0f), SoundClips::Get().explosion);
  t.dust = Effect("Effects/Dust", 8, 2.5f, 0.8f, 0.7f, engine::Color::Hex(0xb8a888),
                  engine::Color(0.7f, 0.65f, 0.55f, 0.0f), SoundClips::Get().crash);
  return t;
}

}  // namespace content
