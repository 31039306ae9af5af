// The game's own screens driven the way the desktop drives them: pointer presses and keys go
// through the widget input layer, laid out from the real widget trees at 1280x720.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "base/Tags.h"
#include "car/Health.h"
#include "content/BootScene.h"
#include "content/Scenes.h"
#include "course/RoundTimer.h"
#include "data/DataManager.h"
#include "data/PlayerDataManager.h"
#include "flow/GameController.h"
#include "flow/GameModeChoice.h"
#include "flow/TermsOfService.h"
#include "pickups/CoinScript.h"
#include "platform/device/Application.h"
#include "platform/gfx/Camera.h"
#include "platform/input/Input.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "round/CameraControl.h"
#include "scoring/ScoreManager.h"
#include "services/PopupPanel.h"

using namespace engine;

namespace {

class MenuInputTest : public EngineTest {
 protected:
  // Boots as the game does (no intro) and waits for the main menu under the terms popup.
  void SetUp() override {
    EngineTest::SetUp();
    Input::state().screenWidth = 1280;
    Input::state().screenHeight = 720;
    content::RegisterScenes();
    content::RegisterBootScene(false);
    engine().LoadSceneImmediately(content::kBootScene);
    // The save data loads on the data folder's thread: frames of no length until it is in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Find("PlayButton") && std::chrono::steady_clock::now() < deadline) {
      engine().Frame(0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Find("PlayButton")) << "the main menu did not come up";
    Application::TakeQuitRequest();
    Application::TakePauseRequest();
  }

  GameObject* Find(const char* name) {
    GameObject* o = engine().Find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  Rect BoxOf(const char* name) {
    ui.Layout(engine(), {1280, 720});
    for (const UiInput::Target& t : ui.targets())
      if (t.object && t.object->name() == name) return t.box;
    ADD_FAILURE() << name << " is not on screen";
    return {};
  }
  // A press and release at the control's centre, then a frame.
  void ClickOn(const char* name) {
    const Vec2 at = BoxOf(name).center();
    ui.PointerDown(at);
    ui.PointerUp(at);
    ui.RunPending();
    Frames(1);
  }
  // One key: lay out what is shown, hand over the key, run its action, then a frame.
  template <typename KeyAction>
  bool Send(KeyAction key) {
    ui.Layout(engine(), {1280, 720});
    const bool used = key();
    ui.RunPending();
    Frames(1);
    return used;
  }
  bool Down() {
    return Send([&] { return ui.Navigate(UiInput::Move::Down); });
  }
  bool Right() {
    return Send([&] { return ui.Navigate(UiInput::Move::Right); });
  }
  bool Return() {
    return Send([&] { return ui.Press(); });
  }
  bool Escape() {
    return Send([&] { return ui.Back(); });
  }
  std::vector<GameObject*> Tagged(const char* tag) {
    std::vector<GameObject*> found;
    for (GameObject* o : engine().taggedObjects())
      if (o->CompareTag(tag) && !o->isMarkedForRemoval()) found.push_back(o);
    return found;
  }
  std::string Focused() const { return ui.focused() ? ui.focused()->name() : "nothing"; }
  bool Playing() const { return GameController::instance && GameController::instance->IsPlaying(); }
  // Wrecks the car in play and waits for the game-over panel; false when either is missing.
  bool WreckAndWaitForGameOver() {
    GameObject* car = engine().FindWithTag(Tags::PLAYER_TAG);
    if (!car) return false;
    car->GetComponent<Health>()->ApplyDamage(car->GetComponent<Health>()->health);
    for (int i = 0; i < 600 && !Find("ReplayButton"); ++i) Frames(1);
    return Find("ReplayButton") != nullptr;
  }

  UiInput ui;
};

}  // namespace

TEST_F(MenuInputTest, ClicksOnADialogNeverReachTheMenuBeneath) {
  ASSERT_TRUE(Find("TermsOfServicePopup"));
  const Rect accept = BoxOf("AcceptButton");
  ASSERT_TRUE(accept.Contains(BoxOf("PlayButton").center()) ||
              BoxOf("PlayButton").Contains(accept.center()))
      << "the fixture needs ACCEPT drawn over PLAY";
  ClickOn("AcceptButton");
  EXPECT_TRUE(TermsOfService::TermsOfServiceAccepted());
  EXPECT_FALSE(Playing()) << "PLAY beneath the popup was pressed too";

  ClickOn("SettingsButton");
  ASSERT_TRUE(Find("SettingsPanel"));
  ClickOn("PlayButton");  // under the settings panel
  EXPECT_FALSE(Playing());
  ASSERT_TRUE(Find("SettingsPanel"));
  ClickOn("CloseButton");  // DONE, drawn over QUIT
  EXPECT_FALSE(Find("SettingsPanel"));
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(Application::TakeQuitRequest());

  ClickOn("PlayButton");
  EXPECT_TRUE(Playing());
}

TEST_F(MenuInputTest, EveryScreenWorksFromTheKeyboard) {
  EXPECT_TRUE(Return()) << "Return presses the focused control of the terms popup";
  EXPECT_TRUE(TermsOfService::TermsOfServiceAccepted());
  EXPECT_FALSE(Playing());

  // The menu: PLAY first, QUIT below it, SETTINGS above the sound switch on the right.
  EXPECT_TRUE(Down());
  EXPECT_EQ(Focused(), "PlayButton");
  Down();
  EXPECT_EQ(Focused(), "QuitButton");
  Right();
  EXPECT_EQ(Focused(), "MuteButton");
  Send([&] { return ui.Navigate(UiInput::Move::Up); });
  EXPECT_EQ(Focused(), "SettingsButton");
  Return();
  ASSERT_TRUE(Find("SettingsPanel"));
  Down();
  EXPECT_EQ(Focused(), "MusicSlider") << "the focus moves into the open panel";
  EXPECT_TRUE(Escape());
  EXPECT_FALSE(Find("SettingsPanel"));

  // PLAY; in the round the arrows and Return steer and fire, Escape pauses.
  Down();
  ASSERT_EQ(Focused(), "SettingsButton") << "the focus returns to what opened the panel";
  Send([&] { return ui.Navigate(UiInput::Move::Left); });
  EXPECT_EQ(Focused(), "NicknameButton") << "a newcomer reaches SET NICKNAME from the keyboard";
  Down();
  ASSERT_EQ(Focused(), "PlayButton");
  Return();
  ASSERT_TRUE(Playing());
  EXPECT_FALSE(Down());
  EXPECT_FALSE(Return());
  EXPECT_TRUE(Escape());
  EXPECT_TRUE(Application::TakePauseRequest());

  // The game-over panel: REPLAY has the focus, Escape goes to the menu.
  ASSERT_TRUE(WreckAndWaitForGameOver());
  // A newcomer is asked for a nickname first: Escape closes the message, then the editor.
  ASSERT_TRUE(Find("ModalDialogWindow"));
  EXPECT_TRUE(Escape());
  EXPECT_FALSE(Find("ModalDialogWindow"));
  ASSERT_TRUE(Find("NicknamePanel"));
  EXPECT_TRUE(Escape());
  EXPECT_FALSE(Find("NicknamePanel"));
  for (int i = 0; i < 3 && Focused() != "ReplayButton"; ++i) Down();
  EXPECT_EQ(Focused(), "ReplayButton");
  Escape();
  EXPECT_TRUE(Find("PlayButton")) << "Escape on the game-over panel goes to the menu";

  // QUIT asks the program to end.
  Down();
  Down();
  EXPECT_EQ(Focused(), "QuitButton");
  Return();
  EXPECT_TRUE(Application::TakeQuitRequest());
}

TEST_F(MenuInputTest, ANewcomersRoundAsksForANicknameAndPostsNothing) {
  auto database = std::make_shared<FakeHostedDatabase>();
  Online::UseDatabase(database);
  ClickOn("AcceptButton");
  ASSERT_EQ(Find("NicknameArea")->FindChild("Nickname")->GetComponent<Text>()->text,
            "SET NICKNAME");
  ClickOn("PlayButton");
  ASSERT_TRUE(Playing());

  LogCapture log;
  ASSERT_TRUE(WreckAndWaitForGameOver());
  ASSERT_TRUE(Find("ModalDialogWindow"));
  EXPECT_EQ(Find("DialogText")->GetComponent<Text>()->text,
            "You need a nickname to post highscore");
  EXPECT_FALSE(Find("NicknamePanel")) << "the editor waits until the message is read";
  EXPECT_EQ(database->transactionRuns, 0);
  for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

  ClickOn("ConfirmButton");
  EXPECT_FALSE(Find("ModalDialogWindow"));
  ASSERT_TRUE(Find("NicknamePanel")) << "OK on the message opens the editor";
  Find("NicknameField")->GetComponent<InputField>()->SetText("Ace");
  ClickOn("NicknameOkButton");
  EXPECT_FALSE(Find("NicknamePanel"));
  EXPECT_TRUE(PlayerDataManager::IsNicknameSet());
  EXPECT_EQ(DataManager::Instance()->gameData->playerData.nickname, "Ace");
  EXPECT_EQ(Find("NicknameArea")->FindChild("Nickname")->GetComponent<Text>()->text, "Ace");
  EXPECT_FALSE(Find("NicknameButton")) << "a set nickname reads as plain text";
}

// The mode choice below QUIT: the keys reach it as one control and switch it; a click picks a
// half, and the tagline follows; PLAY then opens the drift course.
TEST_F(MenuInputTest, TheModeIsChosenByKeysOrPointerAndPlayOpensIt) {
  Return();  // accept the terms
  Down();    // the focus shows on PLAY
  Down();
  Down();
  const std::string row = Focused();
  EXPECT_NE(row, "QuitButton");
  EXPECT_NE(engine().Find(row)->GetComponent<GameModeChoice>(), nullptr) << row;
  const auto tagline = [&] { return Find("Subtitle")->GetComponent<Text>()->text; };
  EXPECT_EQ(tagline(), "Steer left or right. Outrun the police.");
  Return();
  EXPECT_EQ(GameModeChoice::StoredMode(), GameModeChoice::Mode::Course);
  EXPECT_EQ(tagline(), "Drift through the gates before the time runs out.")
      << "the tagline says what the course asks";
  ClickOn("ChaseButton");
  EXPECT_EQ(GameModeChoice::StoredMode(), GameModeChoice::Mode::Chase);
  EXPECT_EQ(tagline(), "Steer left or right. Outrun the police.");
  ClickOn("CourseButton");
  EXPECT_EQ(GameModeChoice::StoredMode(), GameModeChoice::Mode::Course);
  ClickOn("PlayButton");
  EXPECT_EQ(engine().sceneName(), "Scenes/DriftCourse");
  Frames(1);
  EXPECT_TRUE(Playing()) << "the course's round starts with its scene";
  EXPECT_NE(engine().FindObjectOfType<RoundTimer>(), nullptr);
  EXPECT_TRUE(Find("GamePlayUI"));
  EXPECT_FALSE(Find("AbilityBar")) << "no abilities are used on the course";
}

// The pause screen's MENU: from a live round the round's car goes with its police, the menu
// gets its own car, and nothing of the round counts; from the wait before the game-over panel
// the panel stays away and the ended round is paid as the panel's own MENU pays it.
TEST_F(MenuInputTest, ThePauseScreensMenuLeavesTheRound) {
  ClickOn("AcceptButton");
  PlayerDataManager* player = PlayerDataManager::Instance();
  const int coins = player->Currency();
  ClickOn("PlayButton");
  ASSERT_TRUE(Playing());
  Frames(60);
  const Ref<GameObject> roundCar = Health::FindCarInPlay();
  ASSERT_TRUE(roundCar);
  ASSERT_FALSE(Tagged(Tags::COPCAR_TAG).empty());
  CoinScript::onPickup.Raise(25, false);
  ASSERT_GT(ScoreManager::Score, 0);

  Application::RequestMenu();
  Frames(1);
  EXPECT_TRUE(Find("PlayButton"));
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(roundCar) << "the round's car drives on behind the menu";
  const std::vector<GameObject*> cars = Tagged(Tags::PLAYER_TAG);
  ASSERT_EQ(cars.size(), 1u);
  EXPECT_TRUE(Health::InPlay(cars[0])) << "the menu shows a car of its own";
  EXPECT_TRUE(Tagged(Tags::COPCAR_TAG).empty());
  const auto* rig = engine().FindObjectOfType<CameraControl>();
  ASSERT_EQ(rig->targets().size(), 1u);
  EXPECT_EQ(rig->targets()[0].Get(), cars[0]) << "the camera follows the menu's car";
  Frames(60);
  EXPECT_EQ(player->Currency(), coins) << "an abandoned round earns no coins";
  EXPECT_EQ(player->Highscore(), 0) << "nor a best score";
  Application::RequestMenu();  // in the menu: nothing happens
  Frames(1);
  EXPECT_TRUE(Find("PlayButton"));

  ClickOn("PlayButton");
  CoinScript::onPickup.Raise(5, false);
  const Ref<GameObject> wreck = Health::FindCarInPlay();
  ASSERT_TRUE(wreck);
  wreck->GetComponent<Health>()->ApplyDamage(wreck->GetComponent<Health>()->health);
  Frames(10);
  ASSERT_TRUE(GameController::instance->IsGameOver());
  Application::RequestMenu();
  Frames(300);
  EXPECT_TRUE(Find("PlayButton"));
  EXPECT_FALSE(Find("ReplayButton")) << "the game-over panel of a round already left";
  EXPECT_EQ(player->Currency(), coins + 5) << "an ended round is paid on leaving";
  EXPECT_EQ(Tagged(Tags::PLAYER_TAG).size(), 1u);
}

namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Where the car lies on the screen, in pixels: its footprint's corners seen by the main camera.
Rect OnScreen(const GameObject& car) {
  const Camera* camera = Camera::main();
  const Transform& t = car.transform();
  Vec2 low(1e9f), high(-1e9f);
  for (const float along : {-2.3f, 2.3f})
    for (const float across : {-1.0f, 1.0f}) {
      const Vec3 p =
          camera->WorldToScreenPoint(t.position() + t.forward() * along + t.right() * across);
      low = glm::min(low, Vec2(p.x, p.y));
      high = glm::max(high, Vec2(p.x, p.y));
    }
  return {low, high - low};
}

// A widget's rectangle in pixels.
Rect OnScreen(const RectTransform& widget, const Canvas& canvas) {
  const Rect r = widget.CanvasRect();
  const float scale = canvas.scaleFactor();
  return {r.min * scale, r.size * scale};
}

}  // namespace

// The car that drives through the menu stays clear of the title, the tagline and the controls,
// whatever the window's shape.
TEST_F(MenuInputTest, TheMenuCarDrivesClearOfTheMenusWidgets) {
  ClickOn("AcceptButton");
  const auto* canvas = engine().Find("Canvas")->GetComponent<Canvas>();
  for (const Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280), Vec2(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    Input::state().screenWidth = static_cast<int>(screen.x);
    Input::state().screenHeight = static_cast<int>(screen.y);
    Frames(90);  // the camera settles on the new shape
    const GameObject* car = Health::FindCarInPlay();
    ASSERT_TRUE(car);
    const Rect carBox = OnScreen(*car);
    ASSERT_GT(carBox.size.y, 10.0f) << "the car is on the screen";
    for (const auto& child : Find("MainMenuUI")->children()) {
      const auto* widget = child->GetComponent<RectTransform>();
      if (!child->activeInHierarchy() || !widget) continue;
      EXPECT_FALSE(Overlap(carBox, OnScreen(*widget, *canvas))) << child->name();
    }
  }
}

namespace {

// Whether anything of the widget is drawn: a faded group or animator above hides it.
bool Shown(const GameObject& object) {
  for (const GameObject* up = &object; up; up = up->parent()) {
    const auto* group = up->GetComponent<CanvasGroup>();
    if (group && group->enabled() && group->alpha <= 0.001f) return false;
    const auto* animator = up->GetComponent<Animator>();
    if (animator && animator->enabled() && animator->alpha() <= 0.001f) return false;
  }
  return true;
}

bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max().x <= outer.max().x + kSlack && inner.max().y <= outer.max().y + kSlack;
}

// Overlapping by more than a pixel each way: widgets that merely touch are fine.
bool Collide(const Rect& a, const Rect& b) {
  const float x = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
  const float y = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
  return x > 1.0f && y > 1.0f;
}

bool Within(const GameObject& object, const GameObject& ancestor) {
  for (const GameObject* up = object.parent(); up; up = up->parent())
    if (up == &ancestor) return true;
  return false;
}

struct Drawn {
  const GameObject* object;
  Rect box;
};

}  // namespace

// Every screen the player meets, at a landscape window, a portrait phone and a large monitor:
// no control or text leaves the screen, and none lies over another (a button's own label and
// icon excepted).
TEST_F(MenuInputTest, EveryScreenFitsTheWindowWithoutOverlaps) {
  const auto* canvas = engine().Find("Canvas")->GetComponent<Canvas>();
  // The controls as the pointer finds them, and the texts that are not a control's label; what
  // a screen-wide panel covers is left out.
  const auto drawnAt = [&](Vec2 screen) {
    ui.Layout(engine(), screen);
    const auto& targets = ui.targets();
    const auto modal = std::find_if(targets.rbegin(), targets.rend(),
                                    [](const UiInput::Target& t) { return t.modal; });
    const GameObject* cover = modal == targets.rend() ? nullptr : modal->object.Get();
    std::vector<Drawn> drawn;
    for (auto t = modal.base(); t != targets.end(); ++t)
      if (t->kind != UiInput::Kind::Panel) drawn.push_back({t->object.Get(), t->box});
    const float scale = canvas->scaleFactor();
    for (const GameObject* o : engine().objects()) {
      const auto* text = o->GetComponent<Text>();
      const auto* rt = o->GetComponent<RectTransform>();
      if (!text || !rt || text->text.empty() || !o->activeInHierarchy() || !Shown(*o)) continue;
      if (cover && !Within(*o, *cover)) continue;
      const Rect r = rt->CanvasRect();
      const Rect box{r.min * scale, r.size * scale};
      // A control's label: inside it, or laid over it from beside it.
      const bool label = std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) {
        return Within(*o, *d.object) || (o->parent() == d.object->parent() && Inside(box, d.box));
      });
      if (!label) drawn.push_back({o, box});
    }
    return drawn;
  };
  const auto check = [&](const char* screenName) {
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280), Vec2(1920, 1080)}) {
      SCOPED_TRACE(testing::Message() << screenName << " at " << screen.x << "x" << screen.y);
      Input::state().screenWidth = static_cast<int>(screen.x);
      Input::state().screenHeight = static_cast<int>(screen.y);
      Frames(2);
      const std::vector<Drawn> drawn = drawnAt(screen);
      for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(Inside(drawn[i].box, {{0, 0}, screen})) << drawn[i].object->name();
        for (size_t j = i + 1; j < drawn.size(); ++j) {
          if (Within(*drawn[j].object, *drawn[i].object)) continue;  // a choice holding its halves
          EXPECT_FALSE(Collide(drawn[i].box, drawn[j].box))
              << drawn[i].object->name() << " and " << drawn[j].object->name();
        }
      }
    }
    Input::state().screenWidth = 1280;
    Input::state().screenHeight = 720;
    Frames(2);
  };

  ClickOn("AcceptButton");
  check("the menu");
  ClickOn("SettingsButton");
  ASSERT_TRUE(Find("SettingsPanel"));
  check("the settings");
  ClickOn("CloseButton");
  ClickOn("PlayButton");
  ASSERT_TRUE(Playing());
  check("the round");
  ASSERT_TRUE(WreckAndWaitForGameOver());
  Escape();  // the newcomer's nickname message, then its editor
  Escape();
  ASSERT_FALSE(Find("NicknamePanel"));
  check("the game-over panel");
}
