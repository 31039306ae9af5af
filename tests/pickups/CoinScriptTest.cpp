/*
 * Puts coins at measured distances from a car and follows them through landing, being pulled in,
 * being taken, running out of time and being swept away by a new round. Landing and touching are
 * reported by calling the coin's collision and trigger handlers directly, so no physics contact is
 * needed, while frames drive the pull and the lifetime. The camera rig is shared by the tests: it
 * holds the car from the start, and a coin must leave its targets when it goes.
 */
#include "pickups/CoinScript.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "base/RoundEvents.h"
#include "car/Health.h"
#include "flow/GameController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "round/CameraControl.h"
#include "services/GenericMessageUI.h"

using engine::GameObject;
using engine::Vec3;

class CoinScriptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    car = GameObject::Create("Player");
    car->SetTag("Car");
    carCollider = car->AddComponent<engine::BoxCollider>(Vec3(2, 1, 4));
    rig = GameObject::Create("CameraRig")->AddComponent<CameraControl>();
    rig->AddPlayer(car);
    ground = GameObject::Create("Ground");
    ground->SetTag("Ground");
  }
  // The coin gets no rigidbody, so in these tests it moves only when it is pulled. The camera flag
  // is set before its first frame, in time for the rig to receive it.
  CoinScript* Coin(Vec3 position) {
    GameObject* o = GameObject::Create("Coin");
    o->transform().SetPosition(position);
    auto* coin = o->AddComponent<CoinScript>();
    coin->m_AddToCamera = true;
    return coin;
  }
  void Land(CoinScript* coin) {
    engine::Collision c;
    c.gameObject = ground;
    coin->OnCollisionEnter(c);
  }
  float Distance(CoinScript* coin) {
    return glm::distance(coin->transform().position(), car->transform().position());
  }

  GameObject* car = nullptr;
  engine::BoxCollider* carCollider = nullptr;
  CameraControl* rig = nullptr;
  GameObject* ground = nullptr;
};

TEST_F(CoinScriptTest, OnlyALandedCoinNearTheCarIsPulled) {
  CoinScript* falling = Coin({8, 0, 0});
  CoinScript* far = Coin({0, 0, 11});
  Frames(2);
  EXPECT_EQ(falling->transform().position(), Vec3(8, 0, 0)) << "not pulled while falling";
  Land(falling);
  Land(far);
  Frames(1);
  EXPECT_NEAR(Distance(falling), 7.5f, 1e-4f);
  Frames(1);
  EXPECT_NEAR(Distance(falling), 7.0f, 1e-4f) << "a fixed distance per frame";
  EXPECT_FLOAT_EQ(Distance(far), 11.0f);
  // The far coin is now 9.5 from the car instead of 11, which brings it into range, and one frame
  // takes it to 9.0. The range therefore lies between those two distances.
  car->transform().SetPosition({0, 0, 1.5f});
  Frames(1);
  EXPECT_NEAR(Distance(far), 9.0f, 1e-4f);
}

// A quick replay: the last round's wreck is still in the scene, tagged before the new car.
TEST_F(CoinScriptTest, ACoinIsPulledTowardsTheCarInPlayRatherThanAWreckTaggedFirst) {
  // No health left makes this car the wreck. It stays at the origin and carries the same tag as
  // the new car.
  car->AddComponent<Health>()->health = 0;
  GameObject* newCar = GameObject::Create("NewCar");
  newCar->SetTag("Car");
  newCar->AddComponent<Health>();
  newCar->transform().SetPosition({30, 0, 0});
  // The coin is 5 from the new car and 25 from the wreck. Two frames of 0.5 each leave 4 to the
  // new car, while a pull towards the wreck would make it 6.
  CoinScript* coin = Coin({25, 0, 0});
  Frames(1);
  Land(coin);
  Frames(2);
  EXPECT_NEAR(glm::distance(coin->transform().position(), newCar->transform().position()), 4.0f,
              1e-4f);
}

TEST_F(CoinScriptTest, AnUntakenCoinGoesAfterFiveSecondsAndLeavesTheCamera) {
  CoinScript* coin = Coin({50, 0, 0});
  engine::Ref<GameObject> ref(&coin->gameObject());
  Frames(1);
  EXPECT_EQ(rig->targets().size(), 2u);
  // With the frame above this makes 298 frames, about 4.97 s. Three more pass the five seconds.
  // The coin never lands here, so its time runs without a landing.
  Frames(5 * 60 - 3);
  EXPECT_TRUE(ref);
  Frames(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(rig->targets().size(), 1u);
}

TEST_F(CoinScriptTest, TakingAGemPaysItsWorthOnceAndShowsIt) {
  GameObject* toastObject = GameObject::Create("Toast");
  auto* toast = toastObject->AddComponent<GenericMessageUI>();
  toast->currencyMessageText = GameObject::Create("T", toastObject)->AddComponent<engine::Text>();
  toast->txtImgIcon = GameObject::Create("I", toastObject)->AddComponent<engine::Image>();
  CoinScript* gem = Coin({1, 0, 0});
  gem->IsPremium = true;
  engine::Ref<GameObject> ref(&gem->gameObject());
  EventProbe<int, bool> pickup(CoinScript::onPickup);
  Frames(1);
  gem->OnTriggerEnter(*carCollider);
  // The second touch comes in the same frame, while the gem still exists because removal waits for
  // the frame. It must not pay again.
  gem->OnTriggerEnter(*carCollider);
  ASSERT_EQ(pickup.count(), 1);
  EXPECT_EQ(pickup.calls[0], std::make_tuple(10, true));
  EXPECT_EQ(toast->currencyMessageText->text, "+10");
  EXPECT_EQ(toast->txtImgIcon->sprite, toast->premiumIcon);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(rig->targets().size(), 1u);
}

TEST_F(CoinScriptTest, ANewRoundSweepsTheCoinsAway) {
  // Held as references because the coins are removed during the test: a reference turns false
  // then, where a plain pointer would dangle.
  engine::Ref<GameObject> a(&Coin({3, 0, 0})->gameObject());
  engine::Ref<GameObject> b(&Coin({4, 0, 0})->gameObject());
  Frames(1);
  RoundEvents::restartRound.Raise();
  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}
