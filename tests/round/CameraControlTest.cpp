#include "round/CameraControl.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "car/Health.h"
#include "round/EffectCameraManager.h"

using engine::GameObject;
using engine::Vec3;

class CameraControlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* rig = GameObject::Create("CameraRig");
    rig->SetActive(false);
    rig->transform().SetPosition({0, 2, 0});
    GameObject* cam = GameObject::Create("Camera", rig);
    cam->AddComponent<engine::Camera>()->SetAspect(2.0f);
    control = rig->AddComponent<CameraControl>();
    rig->SetActive(true);
    player = GameObject::Create("Player");
    player->transform().SetPosition({20, 0, 30});
  }
  Vec3 RigPosition() { return control->transform().position(); }

  CameraControl* control = nullptr;
  GameObject* player = nullptr;
};

TEST_F(CameraControlTest, FollowsThePlayerAtItsOwnHeight) {
  control->AddPlayer(player);
  Frames(120);
  EXPECT_NEAR(RigPosition().x, 20, 0.01f);
  EXPECT_NEAR(RigPosition().z, 30, 0.01f);
  EXPECT_FLOAT_EQ(RigPosition().y, 2);
  EXPECT_NEAR(control->camera()->orthographicSize, control->m_MinSize, 0.01f);
}

TEST_F(CameraControlTest, FramesNearTargetsAndIgnoresFarOnes) {
  control->AddPlayer(player);
  GameObject* farCoin = GameObject::Create("FarCoin");
  farCoin->transform().SetPosition({35, 0, 30});  // 15 from the player
  control->AddTarget(farCoin);
  control->SetStartPositionAndSize();
  EXPECT_EQ(control->desiredPosition(), Vec3(20, 2, 30));
  EXPECT_FLOAT_EQ(control->camera()->orthographicSize, control->m_MinSize);

  GameObject* nearCoin = GameObject::Create("NearCoin");
  nearCoin->transform().SetPosition({28, 0, 30});  // 8 along the rig's horizontal axis
  control->AddTarget(nearCoin);
  control->SetStartPositionAndSize();
  EXPECT_EQ(control->desiredPosition(), Vec3(24, 2, 30));
  // Offset 4 along x over the aspect 2, plus the buffer 4: below the minimum.
  EXPECT_FLOAT_EQ(control->camera()->orthographicSize, control->m_MinSize);
  control->m_MinSize = 1;
  control->SetStartPositionAndSize();
  EXPECT_FLOAT_EQ(control->camera()->orthographicSize, 4.0f / 2.0f + 4.0f);

  control->DynamicCamera = false;
  control->AddTarget(GameObject::Create("Ignored"));
  EXPECT_EQ(control->targets().size(), 3u);
}

// The minimum and the margin hold across the screen's shorter side, so a phone held upright
// shows as much ground beside the car as a landscape screen shows above and below it.
TEST_F(CameraControlTest, FramesAcrossTheShorterSideOfTheScreen) {
  player->transform().SetPosition({20, 2, 30});  // level with the rig: no offset up the screen
  control->AddPlayer(player);
  GameObject* coin = GameObject::Create("Coin");
  struct Case {
    float aspect;
    bool withCoin;
    float halfHeight;
  };
  for (const Case c : {
           Case{2.0f, false, 6.5f},          // the minimum is the half-height
           Case{0.5f, false, 13.0f},         // ... and in portrait the half-width
           Case{2.0f, true, 2.0f / 2 + 4},   // the coin 2 beside the middle, over the aspect,
                                             // plus the margin 4 (the minimum set to 1)
           Case{1.0f, true, 2.0f + 4},       // a square screen: both sides alike
           Case{0.5f, true, (2.0f + 4) * 2}  // portrait: the half-width is the coin plus 4
       }) {
    SCOPED_TRACE(testing::Message()
                 << "aspect " << c.aspect << (c.withCoin ? " with" : " without") << " the coin");
    control->RemoveTarget(coin);
    control->m_MinSize = c.withCoin ? 1.0f : 6.5f;
    if (c.withCoin) {
      coin->transform().SetPosition({24, 2, 30});  // 4 beside the player along the width
      control->AddTarget(coin);
    }
    control->camera()->SetAspect(c.aspect);
    control->SetStartPositionAndSize();
    EXPECT_NEAR(control->camera()->orthographicSize, c.halfHeight, 1e-4f);
  }
}

TEST_F(CameraControlTest, WithoutTargetsTheRigJumpsToTheOrigin) {
  control->AddPlayer(player);
  Frames(30);
  control->Health_OnPlayerDestroy();
  Frames(2);
  EXPECT_EQ(RigPosition(), Vec3(0));
}

TEST_F(CameraControlTest, OneShakeAtATimeEndingWhereItBegan) {
  player->transform().SetPosition({0, 0, 0});
  control->AddPlayer(player);
  control->Shake(0.2f, 0.5f);
  control->Shake(2.0f, 0.5f);
  EXPECT_TRUE(control->shaking());
  Frames(2);
  EXPECT_NE(RigPosition(), Vec3(0, 2, 0));
  int frames = 2;
  for (; control->shaking() && frames < 200; ++frames) Frames(1);
  EXPECT_LE(frames, 14) << "the first duration, not the second";
  EXPECT_EQ(RigPosition(), Vec3(0, 2, 0));
}

TEST_F(CameraControlTest, TheEffectCameraRidesOnEachNewCarAndComesBackBeforeItGoes) {
  GameObject* rest = GameObject::Create("Rest");
  GameObject* effect = GameObject::Create("_EffectCamera", rest);
  auto* manager = GameObject::Create("Effects")->AddComponent<EffectCameraManager>();
  manager->CameraParent = rest;
  player->AddComponent<Health>();
  GameObject* mount = GameObject::Create("CameraPosition", player);
  mount->transform().SetLocalPosition({0, 6, -9});
  manager->CarInstantiator_CarInstantiated(player);
  EXPECT_EQ(effect->parent(), player);
  EXPECT_EQ(effect->transform().position(), Vec3(20, 6, 21));
  engine::Ref<GameObject> effectRef(effect);
  engine::Destroy(player);
  Frames(1);
  EXPECT_TRUE(effectRef) << "taken back when the car is removed";
  EXPECT_EQ(effect->parent(), rest);
}

// Replay pressed before the wreck is removed: the wreck goes while the next car is in play.
TEST_F(CameraControlTest, AWreckLeavingAfterTheNextCarCameLeavesThatCarInView) {
  GameObject* rest = GameObject::Create("Rest");
  GameObject* effect = GameObject::Create("_EffectCamera", rest);
  auto* manager = GameObject::Create("Effects")->AddComponent<EffectCameraManager>();
  manager->CameraParent = rest;
  auto spawn = [&](GameObject* car) {
    GameObject::Create("CameraPosition", car);
    manager->CarInstantiator_CarInstantiated(car);
    control->AddPlayer(car);
  };
  player->AddComponent<Health>()->health = 0;  // the wreck
  spawn(player);
  GameObject* next = GameObject::Create("NextCar");
  Health* nextHealth = next->AddComponent<Health>();
  spawn(next);

  Health::onPlayerDestroy.Raise();
  ASSERT_EQ(control->targets().size(), 1u);
  EXPECT_EQ(control->targets()[0].Get(), next);
  EXPECT_EQ(effect->parent(), next);

  nextHealth->health = 0;
  Health::onPlayerDestroy.Raise();
  EXPECT_TRUE(control->targets().empty()) << "the view's own car going clears it";
  EXPECT_EQ(effect->parent(), rest);
}
