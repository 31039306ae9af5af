#include <memory>

#include "EngineFixture.h"
#include "content/Scenes.h"
#include "data/DataManager.h"
#include "flow/SceneController.h"
#include "flow/SocialSdkInitializer.h"
#include "flow/TermsOfService.h"
#include "flow/TermsOfServicePopup.h"
#include "flow/VideoScript.h"
#include "platform/core/Assets.h"
#include "platform/device/Links.h"
#include "platform/device/Settings.h"
#include "platform/device/VideoPlayer.h"
#include "platform/input/Input.h"
#include "platform/online/SocialSdk.h"

using namespace engine;

namespace {

class BootFlowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterScenes();
    GameObject::Create("SceneController")->AddComponent<SceneController>();
    GameObject* intro = GameObject::Create("IntroVideo");
    video = intro->AddComponent<VideoPlayer>();
    intro->AddComponent<VideoScript>();
  }
  bool InGameScene() const { return Engine::Current().sceneName() == SceneController::kGameScene; }

  VideoPlayer* video = nullptr;
};

}  // namespace

TEST_F(BootFlowTest, DataBeforeVideoLoadsTheGameRightAfterTheVideoEnds) {
  video->length = 1.0f;
  Frames(1);
  DataManager::OnDataLoaded.Raise();
  Frames(55);
  EXPECT_FALSE(InGameScene());
  EXPECT_FLOAT_EQ(video->playbackSpeed, 1.0f);
  Frames(5);  // the video reaches its end; the scene changes at the end of that frame
  EXPECT_TRUE(InGameScene());
}

TEST_F(BootFlowTest, VideoBeforeDataLoadsTheGameWhenTheDataArrives) {
  video->length = 0.5f;
  Frames(40);
  EXPECT_FALSE(video->isPlaying());
  EXPECT_FLOAT_EQ(video->playbackSpeed, 0.1f);  // slowed to a tenth at its end
  EXPECT_FALSE(InGameScene());
  Frames(1);
  DataManager::OnDataLoaded.Raise();
  EXPECT_FALSE(InGameScene());  // asynchronous: at the end of the frame
  Frames(1);
  EXPECT_TRUE(InGameScene());
}

TEST_F(BootFlowTest, TapSkipsTheIntro) {
  video->length = 60.0f;
  ScriptedInput input;
  engine().SetInputSource(&input);
  Frames(2);
  DataManager::OnDataLoaded.Raise();
  EXPECT_FALSE(InGameScene());
  input.Hold({{100, 100}});
  Frames(1);  // the tap ends the video; the scene changes at the end of the frame
  EXPECT_TRUE(InGameScene());
  engine().SetInputSource(nullptr);
}

namespace {

// Counts how often its object became active.
struct Shown : public ComponentOf<Shown> {
  static inline int count = 0;
  void OnEnable() override { ++count; }
};

class TermsTest : public EngineTest {
 protected:
  // The gate with its popup hidden under it, as the boot scene builds it.
  void BuildGate() {
    gate = GameObject::Create("TermsOfService");
    popup = GameObject::Create("TermsOfServicePopup", gate);
    popup->AddComponent<TermsOfServicePopup>();
    popup->SetActive(false);
    popup->AddComponent<Shown>();
    Shown::count = 0;
    auto* opener = gate->AddComponent<BasePopupUI>();
    opener->parent = popup;
    gate->AddComponent<TermsOfService>()->popupOpener = opener;
  }
  GameObject* gate = nullptr;
  GameObject* popup = nullptr;
};

}  // namespace

TEST_F(TermsTest, AcceptedBeforeTheGateNeverShowsThePopup) {
  Settings::SetInt("TermsOfServiceAccepted", 1);
  BuildGate();
  const Ref<GameObject> popupRef(popup);
  Frames(2);
  EXPECT_EQ(Shown::count, 0);
  EXPECT_FALSE(popupRef);  // the gate removed itself with its popup
}

TEST_F(TermsTest, FirstLaunchShowsThePopupUntilAccepted) {
  BuildGate();
  const Ref<GameObject> gateRef(gate);
  Frames(1);
  EXPECT_EQ(Shown::count, 1);
  EXPECT_FALSE(TermsOfService::TermsOfServiceAccepted());
  popup->GetComponent<TermsOfServicePopup>()->AcceptTermsOfService();
  EXPECT_EQ(Settings::GetInt("TermsOfServiceAccepted", 0), 1);
  Frames(1);
  EXPECT_FALSE(gateRef);
}

// The intro plays uncovered: the popup opens when it ends, whether it plays out or a tap skips it,
// so the tap that skips it answers nothing.
TEST_F(TermsTest, FirstLaunchOpensThePopupOnlyOnceTheIntroHasEnded) {
  ScriptedInput input;
  engine().SetInputSource(&input);
  for (const bool skipped : {false, true}) {
    SCOPED_TRACE(skipped ? "skipped" : "played out");
    GameObject* intro = GameObject::Create("IntroVideo");
    auto* video = intro->AddComponent<VideoPlayer>();
    video->length = 1.0f;
    intro->AddComponent<VideoScript>();
    BuildGate();
    Frames(30);
    EXPECT_EQ(Shown::count, 0) << "covered the intro";
    if (skipped) input.Hold({{100, 100}});
    Frames(skipped ? 1 : 31);
    input.Hold({});
    EXPECT_FALSE(video->isPlaying());
    EXPECT_EQ(Shown::count, 1);
    Destroy(intro);
    Destroy(gate);
    Frames(1);
  }
  engine().SetInputSource(nullptr);
}

// The popup's links name web addresses or documents shipped in the assets folder; nothing
// else reaches the system's handler.
TEST_F(TermsTest, PopupLinksOpenWebAddressesAndTheGamesOwnDocuments) {
  const std::string terms = (Assets::Root() / "Legal/Terms.md").lexically_normal().string();
  const struct {
    const char* link;
    std::string opened;  // empty: refused
  } cases[] = {
      {"https://example.org/terms", "https://example.org/terms"},
      {"Legal/Terms.md", terms},
      {"Legal/Privacy.md", (Assets::Root() / "Legal/Privacy.md").lexically_normal().string()},
      {"file:///etc/passwd", ""},
      {"/etc/passwd", ""},
      {"Legal/../../CMakeLists.txt", ""},
      {"Legal/Missing.md", ""},
      {"Legal", ""},
      {"Legal/Terms.md; rm -rf ~", ""},
  };
  auto* links = GameObject::Create("Popup")->AddComponent<TermsOfServicePopup>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    std::vector<std::string> opened;
    Links::SetHandler([&](const std::string& url) { opened.push_back(url); });
    links->linkToPrivacyPolicy = c.link;
    links->ShowPrivacyPolicy();
    Links::SetHandler(nullptr);
    EXPECT_EQ(opened,
              c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(terms));
}

namespace {

// An SDK that records what it is asked and answers as told.
class FakeSocialSdk : public SocialSdk {
 public:
  bool initialized = false;
  bool initSucceeds = true;
  int activations = 0;
  std::function<void(bool)> hide;
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> done, std::function<void(bool)> onHide) override {
    initialized = initSucceeds;
    hide = std::move(onHide);
    done();
  }
  void ActivateApp() override { ++activations; }
};

class SocialSdkTest : public EngineTest {
 protected:
  FakeSocialSdk& Install() {
    auto sdk = std::make_unique<FakeSocialSdk>();
    FakeSocialSdk& ref = *sdk;
    SocialSdk::SetCurrent(std::move(sdk));
    return ref;
  }
  void TearDown() override {
    SocialSdk::SetCurrent(nullptr);
    EngineTest::TearDown();
  }
};

}  // namespace

TEST_F(SocialSdkTest, InitialisesThenActivatesAndStopsTimeWhileHidden) {
  FakeSocialSdk& sdk = Install();
  GameObject::Create("Social")->AddComponent<SocialSdkInitializer>();
  EXPECT_EQ(sdk.activations, 1);
  ASSERT_TRUE(sdk.hide);
  sdk.hide(false);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  sdk.hide(true);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);

  GameObject::Create("Again")->AddComponent<SocialSdkInitializer>();  // already initialised
  EXPECT_EQ(sdk.activations, 2);
}

TEST_F(SocialSdkTest, FailedInitialisationIsLoggedAndSendsNothing) {
  FakeSocialSdk& sdk = Install();
  sdk.initSucceeds = false;
  LogCapture log;
  GameObject::Create("Social")->AddComponent<SocialSdkInitializer>();
  EXPECT_EQ(sdk.activations, 0);
  EXPECT_TRUE(log.Contains("Failed to initialize"));
}
