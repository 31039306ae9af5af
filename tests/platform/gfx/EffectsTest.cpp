/*
 * Builds small scenes and steps whole frames to check how materials, particles, trails and
 * flashing lamps change over time. The tests read results from the components' public state, so
 * the number of frames stepped before a check is part of what is tested. The waits are chosen to
 * outlast the lifetimes and durations set on the components just before. Material checks compare
 * what is shared between copies with what belongs to one renderer.
 */
#include "EngineFixture.h"
#include "platform/gfx/FlashingLight.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/TrailRenderer.h"

using namespace engine;

namespace {
class EffectsTest : public EngineTest {};
}  // namespace

TEST_F(EffectsTest, PrivateMaterialChangesOneRendererOnly) {
  const MaterialPtr police = MakeMaterial(Color::Blue());
  GameObject* carTemplate = engine().CreateTemplate("CopCar");
  carTemplate->AddComponent<MeshRenderer>(MeshKind::Box, police);
  auto* a = engine().Instantiate(*carTemplate)->GetComponent<MeshRenderer>();
  auto* b = engine().Instantiate(*carTemplate)->GetComponent<MeshRenderer>();
  EXPECT_EQ(a->sharedMaterial(), police);  // copies share the template's material

  // The first call to material() gives a its own copy, so the red goes there while police and b
  // keep the blue.
  a->material().color = Color::Red();
  EXPECT_TRUE(a->hasPrivateMaterial());
  EXPECT_EQ(police->color, Color::Blue());
  EXPECT_EQ(b->sharedMaterial()->color, Color::Blue());

  // A copy of a renderer with its own material shares that material, without owning it.
  auto* c = engine().Instantiate(a->gameObject())->GetComponent<MeshRenderer>();
  EXPECT_FALSE(c->hasPrivateMaterial());
  // c starts on a's red material; asking for its own splits it off, so green must not reach a.
  c->material().color = Color::Green();
  EXPECT_EQ(a->sharedMaterial()->color, Color::Red());
}

TEST_F(EffectsTest, StoppedParticlesLiveOutTheirLifeBeforeTheSystemStops) {
  auto* dust = GameObject::Create("Dust")->AddComponent<ParticleSystem>();
  dust->loop = true;
  dust->rate = 30;
  dust->startLifetime = 0.5f;
  Frames(30);
  ASSERT_TRUE(dust->isEmitting());
  EXPECT_GT(dust->particleCount(), 5u);

  dust->Stop();
  Frames(1);
  EXPECT_FALSE(dust->isStopped());  // the live particles still fly
  EXPECT_TRUE(dust->isPlaying());
  // The youngest particle was born just before Stop, so the wait has to cover a full lifetime of
  // 0.5 s.
  Frames(31);
  EXPECT_EQ(dust->particleCount(), 0u);
  EXPECT_TRUE(dust->isStopped());
}

TEST_F(EffectsTest, OneShotEffectStopsByItselfAfterItsDuration) {
  GameObject* blast = GameObject::Create("Explosion");
  auto* fx = blast->AddComponent<ParticleSystem>();
  fx->duration = 0.5f;
  fx->burst = 20;
  fx->startLifetime = 0.4f;
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 20u);
  // Long enough for both the 0.5 s duration and the 0.4 s life of the burst fired at the start.
  Frames(30);
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isStopped());
  // The burst fires inside Play itself: the count is checked with no frame in between.
  fx->Play();
  EXPECT_EQ(fx->particleCount(), 20u);
}

TEST_F(EffectsTest, TrailKeepsItsPointsWhenEmittingStopsUntilTheyAge) {
  GameObject* wheel = GameObject::Create("Wheel");
  auto* trail = wheel->AddComponent<TrailRenderer>();
  trail->time = 1.0f;
  trail->minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {
    // A step of 1 exceeds minVertexDistance of 0.5, so ten frames leave ten points, at z = 0 to 9.
    wheel->transform().SetPosition({0, 0, static_cast<float>(i)});
    Frames(1);
  }
  EXPECT_EQ(trail->points().size(), 10u);
  Frames(5);  // standing still adds nothing
  EXPECT_EQ(trail->points().size(), 10u);

  trail->emitting = false;
  // A jump of 11 would add a point if the trail were still emitting; the last one must stay at z =
  // 9.
  wheel->transform().SetPosition({0, 0, 20});
  Frames(1);
  EXPECT_EQ(trail->points().size(), 10u);
  EXPECT_FLOAT_EQ(trail->points().back().position.z, 9.0f);
  Frames(60);
  EXPECT_TRUE(trail->points().empty());
}

TEST_F(EffectsTest, LightBarLampsAlternateInOpposition) {
  GameObject* bar = GameObject::Create("LightBar");
  auto* left = GameObject::Create("Left", bar)->AddComponent<MeshRenderer>(MeshKind::Box);
  auto* right = GameObject::Create("Right", bar)->AddComponent<MeshRenderer>(MeshKind::Box);
  left->gameObject().AddComponent<FlashingLight>();
  right->gameObject().AddComponent<FlashingLight>()->phase = 0.5f;
  Frames(1);
  EXPECT_EQ(left->sharedMaterial()->shading, Shading::Emissive);
  // Taken by value, because the lamp's colour changes while the frames run.
  const Color leftBefore = left->sharedMaterial()->color;
  EXPECT_NE(leftBefore, right->sharedMaterial()->color);
  Frames(15);  // half a period
  EXPECT_NE(left->sharedMaterial()->color, leftBefore);
  EXPECT_NE(left->sharedMaterial()->color, right->sharedMaterial()->color);
}
