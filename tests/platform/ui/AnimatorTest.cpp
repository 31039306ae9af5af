/*
 * Checks that an Animator plays the motion bound to a trigger or bool and applies it to fill,
 * alpha or scale. Tests set a parameter, run frames, 60 to the second, and read the value partway
 * through and after the end. They also cover paused time, inactive objects and motions loaded from
 * JSON. A state begins as soon as its parameter is set on an active object, so some checks run
 * before any frame.
 */
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/Prefabs.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

using namespace engine;

namespace {
class AnimatorTest : public EngineTest {};
}  // namespace

TEST_F(AnimatorTest, TriggerPlaysItsStateOverItsDurationScaledBySpeed) {
  GameObject* ring = GameObject::Create("CooldownRing");
  auto* image = ring->AddComponent<Image>();
  auto* animator = ring->AddComponent<Animator>();
  Frames(1);
  animator->SetFloat("SpeedMultiplier", 0.5f);  // a one-second drain lasting two seconds
  animator->SetTrigger("Start");
  EXPECT_EQ(animator->currentState(), "Start");
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  Frames(60);
  EXPECT_TRUE(animator->isPlaying());
  EXPECT_NEAR(image->fillAmount(), 0.5f, 0.02f);
  // Frame 120 would be the exact end of the two seconds. One frame more keeps rounding from
  // deciding the result.
  Frames(61);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
  EXPECT_EQ(animator->PlayCount("Start"), 1);
}

TEST_F(AnimatorTest, ShowFadesInEvenWhileTheGameIsPaused) {
  auto* animator = GameObject::Create("Popup")->AddComponent<Animator>();
  Frames(1);
  animator->SetBool("Show", false);
  Frames(30);
  EXPECT_FLOAT_EQ(animator->alpha(), 0.0f);
  // With game time stopped, the fade can finish only if it runs on real time.
  Time::timeScale = 0.0f;
  animator->SetBool("Show", true);
  animator->SetBool("Show", true);  // no change: no restart
  Frames(30);
  EXPECT_FLOAT_EQ(animator->alpha(), 1.0f);
  EXPECT_EQ(animator->PlayCount("Show"), 1);
  EXPECT_TRUE(animator->GetBool("Show"));
  // The time scale is static and not part of this scene, so it is put back.
  Time::timeScale = 1.0f;
}

TEST_F(AnimatorTest, TriggerSetWhileInactiveWaitsForActivation) {
  GameObject* panel = GameObject::Create("Panel");
  auto* animator = panel->AddComponent<Animator>();
  Frames(1);
  panel->SetActive(false);
  animator->SetTrigger("Play");
  // The trigger is kept but nothing plays yet. Activation alone starts it, with no frame needed in
  // between.
  EXPECT_EQ(animator->currentState(), "");
  panel->SetActive(true);
  EXPECT_EQ(animator->currentState(), "Play");
  EXPECT_LT(animator->scale(), 1.0f);
  Frames(30);
  EXPECT_FLOAT_EQ(animator->scale(), 1.0f);
}

TEST_F(AnimatorTest, ToastIsHiddenUntilShownAndHidesAgainAfterwards) {
  auto* toast = GameObject::Create("Message")->AddComponent<Animator>();
  // Binds the trigger to a toast of one second, which also hides the object before its first play.
  toast->BindTrigger("Show", Tween::Toast, 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(toast->alpha(), 0.0f);
  toast->SetTrigger("Show");
  Frames(30);
  EXPECT_FLOAT_EQ(toast->alpha(), 1.0f);
  // 61 frames in all, just past the toast's one second.
  Frames(31);
  EXPECT_FLOAT_EQ(toast->alpha(), 0.0f);
}

// Motions named in data join the defaults, and a copy of a template whose trigger toasts starts
// hidden as the original does.
TEST_F(AnimatorTest, MotionsFromDataJoinTheDefaultsAndCopiesOfAToastStartHidden) {
  // The JSON below names its component type by this string, so it is registered before Build reads
  // it.
  ComponentTypes::Register<Animator>("Animator");
  GameObject* original = Prefabs::Build("Message", nlohmann::json::parse(R"({"components": [
      {"type": "Animator", "fields": {
        "triggerMotions": {"Show": {"tween": "Toast", "duration": 1.2}},
        "boolMotions": {"Open": {"whenTrue": {"tween": "Pop", "duration": 0.5},
                                 "whenFalse": {"tween": "FadeOut", "duration": 0.5}}}}}]})"),
                                        "Message.json");
  // The copy is checked before any frame runs, so being hidden cannot depend on a first update.
  auto* animator = Instantiate(*original)->GetComponent<Animator>();
  EXPECT_FLOAT_EQ(animator->alpha(), 0.0f) << "a toast shows nothing before it is played";
  EXPECT_EQ(animator->triggerMotions().at("Show").tween, Tween::Toast);
  EXPECT_FLOAT_EQ(animator->triggerMotions().at("Show").duration, 1.2f);
  EXPECT_EQ(animator->triggerMotions().at("Play").tween, Tween::Pop) << "defaults stay";
  EXPECT_EQ(animator->boolMotions().at("Open").whenFalse.tween, Tween::FadeOut);
  // Triggers and bools have separate maps: the "Show" trigger from data leaves the default "Show"
  // bool in place.
  EXPECT_EQ(animator->boolMotions().count("Show"), 1u);
  Frames(1);
  animator->SetTrigger("Show");
  Frames(30);  // half a second in: fully shown
  EXPECT_FLOAT_EQ(animator->alpha(), 1.0f);

  const nlohmann::json written = Prefabs::Write(*original);
  // The comparison is exact and uses the double 1.2. A float 1.2f merely widened to double would
  // differ and fail.
  EXPECT_EQ(written["components"][0]["fields"]["triggerMotions"]["Show"],
            nlohmann::json({{"tween", "Toast"}, {"duration", 1.2}}));
  try {
    Prefabs::Build("Bad", nlohmann::json::parse(R"({"components": [{"type": "Animator",
        "fields": {"triggerMotions": {"Show": {"tween": "Wobble"}}}}]})"),
                   "Bad.json");
    // Reached only if Build returns. The error has to name the bad tween so that the faulty data
    // can be found.
    ADD_FAILURE() << "an unknown tween was read";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown tween \"Wobble\""), std::string::npos)
        << e.what();
  }
}
