/*
 * Feeds pointer and key calls straight into a UiInput over a small menu and checks which widget
 * answers. A test lays the widgets out first, sends its input, lets the pending work run and then
 * reads the click counters, a slider's value or a recorded string. The counters are bound by
 * reference to the buttons' actions, so a count shows that an action really ran. After a panel is
 * opened or closed the layout is taken again before the next input.
 */
#include "platform/ui/UiInput.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Slider.h"

using namespace engine;

namespace {

// A menu with PLAY above QUIT and, drawn over it, a dialog whose backdrop covers the screen and
// whose OK button sits exactly where PLAY is. Canvas units are pixels at 1280x720.
class UiInputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::state().screenWidth = 1280;
    Input::state().screenHeight = 720;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    play = MakeButton(canvas, "Play", {640, 400}, clicks.play);
    quit = MakeButton(canvas, "Quit", {640, 300}, clicks.quit);
    dialog = GameObject::Create("Dialog", canvas);
    dialog->AddComponent<RectTransform>()->Stretch();
    backdrop = dialog->AddComponent<Image>();
    // The alpha decides whether the backdrop stops a click: at 0.5 it does, at 0 the click goes on
    // to the menu beneath.
    backdrop->color = Color(0, 0, 0, 0.5f);
    ok = MakeButton(dialog, "Ok", {640, 400}, clicks.ok);
    cancel = MakeButton(dialog, "Cancel", {900, 400}, clicks.cancel);
    // Marks what Back presses while the dialog is open. PLAY and QUIT get no such mark here, so
    // with the dialog closed Back finds nothing.
    cancel->gameObject().AddComponent<Navigation>()->isBack = true;
  }

  // The centre is measured from the parent's {0, 0} corner, which is the same point for the canvas
  // and the stretched dialog, so equal centres coincide. PLAY at y 400 spans 370 to 430 and QUIT
  // at 300 spans 270 to 330: they never overlap. The counter is held by reference and must outlive
  // the button's last click.
  Button* MakeButton(GameObject* parent, const char* name, Vec2 centre, int& counter) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place({0, 0}, centre, {200, 60});
    o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    button->onClick.Add([&counter] { ++counter; });
    return button;
  }

  void Layout() { ui.Layout(engine(), {1280, 720}); }
  // RunPending comes last so that whatever the release left pending has run before a test reads
  // the counters.
  void Click(Vec2 at, Vec2 releaseAt) {
    Layout();
    ui.PointerDown(at);
    ui.PointerUp(releaseAt);
    ui.RunPending();
  }
  void Click(Vec2 at) { Click(at, at); }

  // The field order is the order of the numbers in the case table: {0, 0, 1, 0} expects one click
  // on OK.
  struct Clicks {
    int play = 0, quit = 0, ok = 0, cancel = 0;
  } clicks;
  UiInput ui;
  Button *play = nullptr, *quit = nullptr, *ok = nullptr, *cancel = nullptr;
  GameObject* dialog = nullptr;
  Image* backdrop = nullptr;
};

}  // namespace

TEST_F(UiInputTest, OnlyTheTopmostWidgetTakesAClick) {
  struct Case {
    const char* name;
    bool dialogOpen;
    float backdropAlpha;
    Vec2 at;
    Clicks expected;
  };
  const Case cases[] = {
      {"the dialog's button over PLAY", true, 0.5f, {640, 400}, {0, 0, 1, 0}},
      {"the backdrop over QUIT", true, 0.5f, {640, 300}, {0, 0, 0, 0}},
      {"a clear backdrop lets clicks through", true, 0.0f, {640, 300}, {0, 1, 0, 0}},
      {"no dialog", false, 0.5f, {640, 400}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the counts restart here. The assignment keeps the same
    // members, and the references held by the buttons stay valid.
    clicks = {};
    dialog->SetActive(c.dialogOpen);
    backdrop->color.a = c.backdropAlpha;
    Click(c.at);
    // All four counters are compared, so a click that also reached a second button fails just like
    // a lost one.
    EXPECT_EQ(clicks.play, c.expected.play);
    EXPECT_EQ(clicks.quit, c.expected.quit);
    EXPECT_EQ(clicks.ok, c.expected.ok);
    EXPECT_EQ(clicks.cancel, c.expected.cancel);
  }
}

TEST_F(UiInputTest, AClickNeedsThePressAndTheReleaseOnTheSameControl) {
  dialog->SetActive(false);
  Click({640, 400}, {640, 300});  // dragged from PLAY onto QUIT
  Click({20, 20}, {640, 400});    // from the world onto PLAY
  EXPECT_EQ(clicks.play + clicks.quit, 0);
  Layout();
  EXPECT_FALSE(ui.PointerDown({20, 20})) << "a press on no widget belongs to the game";
  EXPECT_TRUE(ui.PointerDown({640, 400}));
}

TEST_F(UiInputTest, KeysStayInTheTopmostPanelAndBackPressesItsBackControl) {
  Layout();
  EXPECT_TRUE(ui.Navigate(UiInput::Move::Down));  // the first key shows the focus
  EXPECT_EQ(ui.focused(), &ok->gameObject());
  EXPECT_TRUE(ui.Navigate(UiInput::Move::Left));  // nothing beneath the dialog is reachable
  EXPECT_EQ(ui.focused(), &ok->gameObject());
  ui.Navigate(UiInput::Move::Right);
  EXPECT_EQ(ui.focused(), &cancel->gameObject());
  // Press fires the focused Cancel and Back fires it again through its mark, which makes the count
  // 2.
  EXPECT_TRUE(ui.Press());
  EXPECT_TRUE(ui.Back());
  ui.RunPending();
  EXPECT_EQ(clicks.cancel, 2);

  dialog->SetActive(false);
  Layout();
  EXPECT_FALSE(ui.Back()) << "the menu has no back control";
  // The focused Cancel has gone with the dialog, so this key only places the focus again, on PLAY,
  // and the next one moves it to QUIT.
  ui.Navigate(UiInput::Move::Down);
  EXPECT_EQ(ui.focused(), &play->gameObject()) << "a closed dialog hands the focus back";
  ui.Navigate(UiInput::Move::Down);
  EXPECT_EQ(ui.focused(), &quit->gameObject());
  ui.Navigate(UiInput::Move::Down);  // nothing further down
  ui.Press();
  ui.RunPending();
  EXPECT_EQ(clicks.quit, 1);
  EXPECT_EQ(clicks.play, 0);
}

// In a round only the pause button shows: it must leave the arrows, Return and Space to the
// car, and still answer Escape.
TEST_F(UiInputTest, ABackOnlyControlLeavesTheOtherKeysToTheGame) {
  dialog->SetActive(false);
  play->gameObject().SetActive(false);
  auto* nav = quit->gameObject().AddComponent<Navigation>();
  nav->isBack = true;
  // The back mark alone would leave QUIT within reach of the arrows, as Cancel is in the dialog;
  // this flag takes it out of the focus order.
  nav->skipFocus = true;
  Layout();
  EXPECT_FALSE(ui.Navigate(UiInput::Move::Left));
  EXPECT_FALSE(ui.Press());
  EXPECT_FALSE(ui.focusVisible());
  EXPECT_TRUE(ui.Back());
  ui.RunPending();
  EXPECT_EQ(clicks.quit, 1);
}

TEST_F(UiInputTest, SlidersFollowTheDragAndStepWithTheArrows) {
  GameObject* o = GameObject::Create("Volume", dialog);
  // 400 wide, 40 high: the knob's travel runs from x = 118 to 482.
  o->AddComponent<RectTransform>()->Place({0, 0}, {300, 600}, {400, 40});
  auto* slider = o->AddComponent<Slider>();
  slider->SetValue(1.0f);
  Layout();
  ui.PointerDown({300, 600});
  // 118 + 364 * 0.25 is 209, a quarter of the knob's travel. The slider's top edge is at y = 620,
  // so 640 is outside it.
  ui.PointerMove({118 + 364 * 0.25f, 640});  // the drag may leave the slider's height
  ui.RunPending();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  // The release far outside must not change the value, and the move to 482 after it would give 1
  // if the drag were still held.
  ui.PointerUp({0, 0});
  ui.PointerMove({482, 600});
  ui.RunPending();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f) << "released: moves no longer drag";

  ui.Navigate(UiInput::Move::Down);  // shows the focus on OK
  ui.Navigate(UiInput::Move::Up);
  ASSERT_EQ(ui.focused(), o);
  // On a focused slider, Right changes the value instead of moving the focus: two steps of 0.1
  // take 0.25 to 0.45.
  ui.Navigate(UiInput::Move::Right);
  ui.Navigate(UiInput::Move::Right);
  ui.RunPending();
  EXPECT_NEAR(slider->value(), 0.45f, 1e-4f);
}

TEST_F(UiInputTest, ButtonsHearThePointerComeOverLeaveAndLiftAfterPressing) {
  dialog->SetActive(false);
  std::string heard;
  for (auto [button, name] : {std::pair{play, "play"}, std::pair{quit, "quit"}}) {
    // Each action owns a copy of the name and appends to one shared string, so the order across
    // both buttons is checked too.
    button->onPointerEnter.Add([&heard, name = std::string(name)] { heard += name + " in,"; });
    button->onPointerExit.Add([&heard, name = std::string(name)] { heard += name + " out,"; });
    button->onPointerUp.Add([&heard, name = std::string(name)] { heard += name + " up,"; });
  }
  Layout();
  ui.PointerMove({640, 400});
  ui.PointerMove({640, 405});  // still over PLAY: nothing new
  ui.PointerMove({640, 300});
  // The press adds nothing to the record; the lift adds "quit up", and the pointer stays over QUIT
  // until it moves off.
  ui.PointerDown({640, 300});
  ui.PointerUp({640, 300});
  ui.PointerMove({20, 20});
  ui.RunPending();
  EXPECT_EQ(heard, "play in,play out,quit in,quit up,quit out,");
}
