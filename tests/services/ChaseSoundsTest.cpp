/*
 * Checks how the engine and siren sounds react to a chase that is staged by moving objects. The
 * fixture gives the sound component its two sources and a tagged car; Drive then shifts the car
 * and runs a frame, so speed exists only as the distance covered between frames. The tests read
 * pitch, volume and the playing state from the sources afterwards.
 */
#include <memory>

#include "EngineFixture.h"
#include "car/Health.h"
#include "services/ChaseSounds.h"

using namespace engine;

namespace {

class ChaseSoundsTest : public EngineTest {
 protected:
  // The base SetUp comes first because it creates the engine that Frames runs.
  void SetUp() override {
    EngineTest::SetUp();
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(4410, 0.1f);
    GameObject* object = GameObject::Create("Sound");
    engineSource = GameObject::Create("Engine", object)->AddComponent<AudioSource>();
    engineSource->clip = clip;
    sirenSource = GameObject::Create("Siren", object)->AddComponent<AudioSource>();
    sirenSource->clip = clip;
    sounds = object->AddComponent<ChaseSounds>();
    sounds->engineSource = engineSource;
    sounds->sirenSource = sirenSource;
    car = GameObject::Create("Player");
    car->SetTag("Car");
  }
  // Moves the car along +Z at `speed` for `frames` frames.
  void Drive(float speed, int frames) {
    // The move comes before the frame, so the frame sees the new position: at 25 units a second
    // the step is 25/60, about 0.42 units.
    for (int i = 0; i < frames; ++i) {
      car->transform().Translate({0, 0, speed * kFrame}, Space::World);
      Frames(1);
    }
  }
  AudioSource* engineSource = nullptr;
  AudioSource* sirenSource = nullptr;
  ChaseSounds* sounds = nullptr;
  GameObject* car = nullptr;
};

}  // namespace

TEST_F(ChaseSoundsTest, EnginePitchFollowsTheCarsSpeed) {
  Drive(5.0f, 10);
  ASSERT_TRUE(engineSource->isPlaying());
  const float slow = engineSource->pitch;
  Drive(25.0f, 10);
  EXPECT_GT(engineSource->pitch, slow);
  Drive(200.0f, 5);
  EXPECT_FLOAT_EQ(engineSource->pitch, sounds->fullSpeedPitch);  // capped

  car->SetActive(false);
  Frames(1);
  EXPECT_FALSE(engineSource->isPlaying());
}

TEST_F(ChaseSoundsTest, SirenLoudensAsThePoliceCloseIn) {
  Drive(10.0f, 2);
  EXPECT_FALSE(sirenSource->isPlaying());  // no police car
  GameObject* cop = GameObject::Create("Cop");
  cop->SetTag("Cop");
  // Starts below the lowest volume, so the first distance passes the comparison even when the
  // siren is silent.
  float last = -1.0f;
  for (const float distance : {80.0f, 45.0f, 20.0f, 3.0f}) {
    // The police car is placed relative to the car, which then drives on by 10/60 along Z, so a
    // distance of 3 is still about 3.005 when the sounds are updated.
    cop->transform().SetPosition(car->transform().position() + Vec3(distance, 0, 0));
    Drive(10.0f, 1);
    EXPECT_GE(sirenSource->volume, last) << distance;
    last = sirenSource->volume;
  }
  EXPECT_FLOAT_EQ(last, sounds->sirenVolume);
  EXPECT_TRUE(sirenSource->isPlaying());
  cop->transform().SetPosition(car->transform().position() + Vec3(500, 0, 0));
  Drive(10.0f, 1);
  EXPECT_FALSE(sirenSource->isPlaying());
}

// A quick replay: the last round's wreck, tagged first, stands still; the new car drives.
TEST_F(ChaseSoundsTest, TheEngineFollowsTheCarInPlayRatherThanAWreckTaggedFirst) {
  car->AddComponent<Health>()->health = 0;
  GameObject* wreck = car;
  // Drive moves whatever this member points to, so from here the new car moves and the wreck stays
  // where it was.
  car = GameObject::Create("NewCar");
  car->SetTag("Car");
  car->AddComponent<Health>();
  Drive(25.0f, 10);
  EXPECT_EQ(wreck->transform().position(), Vec3(0));
  EXPECT_GT(engineSource->pitch, sounds->idlePitch + 0.05f);
}
