/*
 * Calls widgets directly, without pointer or key input, and checks their values, their
 * notifications and their layout. Notifications are collected in counters and vectors, so a
 * missing report and a repeated one both show. Tests that need another screen size write it into
 * the shared input state, which the canvases read, and put 1280 by 720 back at the end for
 * whatever runs next.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace engine;

namespace {

// Receiver for actions bound as an object and a method; such a binding is removed by naming the
// same pair again, without an id.
struct Counter {
  int clicks = 0;
  void OnClick() { ++clicks; }
};

class WidgetsTest : public EngineTest {};

}  // namespace

TEST_F(WidgetsTest, ButtonActionsAddRemoveAndClear) {
  auto* button = GameObject::Create("Play")->AddComponent<Button>();
  Counter a, b;
  std::vector<std::string> order;
  // The id is kept because a lambda has no object and method by which it could be removed later.
  const auto first = button->onClick.Add([&] { order.push_back("first"); });
  button->onClick.Add(&a, &Counter::OnClick);
  button->onClick.Add(&a, &Counter::OnClick);  // bound twice: called twice
  button->onClick.Add(&b, &Counter::OnClick);
  button->onClick.Add([&] { order.push_back("last"); });

  EXPECT_TRUE(button->Click());
  EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(a.clicks, 2);

  button->onClick.Remove(first);
  button->onClick.Remove(&a, &Counter::OnClick);  // one of the two bindings
  button->onClick.Remove(&b, &Counter::OnClick);
  button->onClick.Remove(&b, &Counter::OnClick);  // absent: nothing happens
  button->Click();
  // The first click added two entries and the second only "last", which makes 3. One binding of a
  // is left, so its count goes from 2 to 3, while b stays at 1.
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(a.clicks, 3);
  EXPECT_EQ(b.clicks, 1);

  button->onClick.Clear();
  EXPECT_EQ(button->onClick.count(), 0u);
  button->Click();
  EXPECT_EQ(a.clicks, 3);
}

TEST_F(WidgetsTest, ButtonActionRemovingItselfRunsOnceAndSparesTheOthers) {
  auto* button = GameObject::Create("Once")->AddComponent<Button>();
  int once = 0, always = 0;
  // Declared before the lambda, which captures it by reference and so sees the id assigned once
  // Add has returned; a capture by value would hold 0.
  ActionList<>::Id id = 0;
  id = button->onClick.Add([&] {
    ++once;
    button->onClick.Remove(id);
  });
  // Added behind the action that removes itself, so this is the one that would be skipped if the
  // removal upset the running call.
  button->onClick.Add([&] { ++always; });
  button->Click();
  button->Click();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 2);
}

TEST_F(WidgetsTest, ButtonIgnoresClicksWhenItCannotBePressed) {
  GameObject* panel = GameObject::Create("Panel");
  auto* button = GameObject::Create("Ok", panel)->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });

  // Each obstacle is lifted before the next is set, so every refusal has a single cause: the
  // button's own flag, an inactive parent or the parent's group.
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  panel->SetActive(false);
  EXPECT_FALSE(button->Click());
  panel->SetActive(true);
  auto* group = panel->AddComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(button->Click());
  group->interactable = true;
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, TemplateCopyOfAButtonHasNoActions) {
  GameObject* row = engine().CreateTemplate("Row");
  auto* button = row->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  GameObject* copy = engine().Instantiate(*row);
  // Instantiate does not carry actions over, so a copy has to bind its own even though the
  // template has one.
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.count(), 0u);
}

TEST_F(WidgetsTest, SliderClampsAndReportsOnlyRealChanges) {
  auto* slider = GameObject::Create("Volume")->AddComponent<Slider>();
  std::vector<float> reported;
  slider->onValueChanged.Add([&](float v) { reported.push_back(v); });

  struct Case {
    float set;
    float expected;
  };
  // The order of the rows matters, as each starts from the value the last one left: 2 is cut to 1,
  // -3 to 0, and the final 0 is then no change.
  for (const Case c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}, Case{-3.0f, 0.0f}, Case{0.0f, 0.0f}}) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << "set " << c.set;
  }
  EXPECT_EQ(reported, (std::vector<float>{0.5f, 1.0f, 0.0f}));  // the repeat of 0 is silent

  // Comparisons such as less-than are false for NaN, so clamping alone cannot be relied on to stop
  // it; the slider has to stay at 0.
  slider->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);

  slider->SetRange(2.0f, 10.0f);  // the range moves past the value: clamped and reported
  EXPECT_FLOAT_EQ(slider->value(), 2.0f);
  EXPECT_FLOAT_EQ(reported.back(), 2.0f);
  slider->SetRange(5.0f, 1.0f);  // an inverted range collapses onto its minimum
  EXPECT_FLOAT_EQ(slider->value(), 5.0f);
  // With minimum and maximum both 5 the range has no width to divide by, and the position in it is
  // defined as 0.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);

  slider->SetRange(0.0f, 10.0f);
  slider->wholeNumbers = true;
  // 0.46 of the range 0 to 10 is 4.6, which rounds to 5 rather than being cut to 4.
  slider->SetNormalizedValue(0.46f);
  EXPECT_FLOAT_EQ(slider->value(), 5.0f);
  slider->SetValueWithoutNotify(7.0f);
  EXPECT_FLOAT_EQ(reported.back(), 5.0f);
}

TEST_F(WidgetsTest, ToggleReportsChangesAndPressesOnlyWhenInteractable) {
  auto* toggle = GameObject::Create("Vibration")->AddComponent<Toggle>();
  std::vector<bool> reported;
  toggle->onValueChanged.Add([&](bool on) { reported.push_back(on); });
  toggle->SetIsOn(true);  // already on
  // The toggle starts on, so this press turns it off and gives the one report. The next call turns
  // it on silently, and the press after that is refused, leaving it on.
  toggle->Press();
  toggle->SetIsOnWithoutNotify(true);
  toggle->interactable = false;
  toggle->Press();
  EXPECT_EQ(reported, (std::vector<bool>{false}));
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(WidgetsTest, InputFieldLimitCountsCharactersNotBytes) {
  struct Case {
    const char* text;
    int limit;
    const char* expected;
  };
  // A limit of 0 means no limit. In UTF-8 "ü" takes two bytes, so the 8 characters of "Jürgen_M"
  // are 9 bytes, and the two of "日本" are 6; a cut by bytes would come too early or split a
  // character.
  for (const Case c :
       {Case{"abcdef", 4, "abcd"}, Case{"abc", 0, "abc"}, Case{"abc", 3, "abc"},
        Case{"Jürgen_Müller", 8, "Jürgen_M"}, Case{"日本語です", 2, "日本"}, Case{"", 5, ""}}) {
    EXPECT_EQ(InputField::Truncate(c.text, c.limit), c.expected) << c.text << " / " << c.limit;
  }

  auto* field = GameObject::Create("Nickname")->AddComponent<InputField>();
  std::vector<std::string> changes, ends;
  field->onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.Add([&](const std::string& t) { ends.push_back(t); });
  field->SetCharacterLimit(5);
  // Listeners receive the text after the cut, here "Speed". EndEdit reports the current text even
  // when the last SetText changed nothing.
  field->SetText("Speedy");
  field->SetText("Speedster");  // cut to the same text: no change
  field->EndEdit();
  EXPECT_EQ(changes, (std::vector<std::string>{"Speed"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"Speed"}));
}

TEST_F(WidgetsTest, RectTransformLaysOutThroughItsParents) {
  Input::state().screenWidth = 2560;
  Input::state().screenHeight = 1440;
  GameObject* canvasObject = GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->referenceResolution = {1280, 720};
  // 2560 / 1280 and 1440 / 720 are both 2, so the result does not depend on how width and height
  // are weighed.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);

  GameObject* panel = GameObject::Create("Panel", canvasObject);
  panel->AddComponent<RectTransform>()->Stretch(20.0f);
  GameObject* holder = GameObject::Create("Holder", panel);  // no rectangle of its own
  auto* badge = GameObject::Create("Badge", holder)->AddComponent<RectTransform>();
  badge->Place({1, 1}, {-10, -10}, {100, 50}, {1, 1});  // top-right corner, inset 10

  // The rectangle is in canvas units, so the scale of 2 does not appear in it. The holder passes
  // the panel's rectangle on: the right edge is 1280 - 20 - 10 = 1250 and the left 1150, the top
  // is 690 and the bottom 640.
  const Rect r = badge->CanvasRect();
  EXPECT_FLOAT_EQ(r.max().x, 1280 - 20 - 10);
  EXPECT_FLOAT_EQ(r.max().y, 720 - 20 - 10);
  EXPECT_FLOAT_EQ(r.min.x, 1280 - 20 - 10 - 100);
  EXPECT_FLOAT_EQ(r.min.y, 720 - 20 - 10 - 50);
  Input::state().screenWidth = 1280;
  Input::state().screenHeight = 720;
}

// An expanding canvas keeps the whole reference rectangle on screen at any shape: the scale is
// the smaller of the width's and the height's, never a blend that crops one side.
TEST_F(WidgetsTest, ExpandingCanvasKeepsTheReferenceRectangleOnScreen) {
  // Size takes the screen as an argument, so a canvas without an object is enough and the shared
  // input state stays untouched.
  Canvas canvas;
  canvas.referenceResolution = {1280, 720};
  canvas.expand = true;
  struct Case {
    Vec2 screen;
    Vec2 size;  // in canvas units
  };
  // At 720x1280 the ratios are 0.5625 and about 1.78; dividing by the smaller gives 1280 by about
  // 2276. At 2560x720 the smaller is 1, so the extra width becomes extra canvas.
  for (const Case& c : {Case{{1280, 720}, {1280, 720}}, Case{{1920, 1080}, {1280, 720}},
                        Case{{720, 1280}, {1280, 1280 * 1280 / 720.0f}},
                        Case{{2560, 720}, {2560, 720}}, Case{{1280, 1024}, {1280, 1024}}}) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    EXPECT_NEAR(canvas.Size(c.screen).x, c.size.x, 0.5f);
    EXPECT_NEAR(canvas.Size(c.screen).y, c.size.y, 0.5f);
  }
}

// A portrait layout enlarges its widget tree, offsets and texts included, and moves the widget,
// while the screen is taller than wide, from its first frame there, and gives the landscape
// sizes and place back after.
TEST_F(WidgetsTest, PortraitLayoutEnlargesItsWidgetsOnlyOnAPortraitScreen) {
  Input::state().screenWidth = 720;
  Input::state().screenHeight = 1280;
  GameObject* canvasObject = GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->referenceResolution = {1280, 720};
  canvas->expand = true;
  GameObject* panel = GameObject::Create("Panel", canvasObject);
  // Kept inactive while it is built, so that the layout is first enabled with its scale, offset
  // and child in place.
  panel->SetActive(false);
  auto* panelRect = panel->AddComponent<RectTransform>();
  panelRect->Place({0.5f, 0}, {0, 70}, {400, 90});
  GameObject* label = GameObject::Create("Label", panel);
  auto* labelRect = label->AddComponent<RectTransform>();
  labelRect->Place({1, 0}, {-14, 14}, {36, 26});
  auto* text = label->AddComponent<Text>();
  text->fontSize = 22;
  auto* layout = panel->AddComponent<PortraitLayout>();
  layout->scale = 2.0f;
  layout->offset = {0, 30};
  panel->SetActive(true);
  EXPECT_EQ(panelRect->sizeDelta, Vec2(800, 180)) << "enabled on a portrait screen";

  struct Shape {
    int width, height;
    float factor;
  };
  // Portrait comes back after landscape, which would reveal a factor applied on top of an earlier
  // one. A square screen counts as landscape.
  for (const Shape s : {Shape{720, 1280, 2.0f}, Shape{1280, 720, 1.0f}, Shape{1280, 1280, 1.0f},
                        Shape{1080, 1920, 2.0f}, Shape{1920, 1080, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    Input::state().screenWidth = s.width;
    Input::state().screenHeight = s.height;
    Frames(1);
    EXPECT_EQ(panelRect->sizeDelta, Vec2(400, 90) * s.factor);
    // The offset is added after the scaling and is not enlarged: 70 * 2 + 30 = 170 in portrait, 70
    // otherwise.
    EXPECT_EQ(panelRect->anchoredPosition,
              Vec2(0, 70) * s.factor + (s.factor > 1 ? Vec2(0, 30) : Vec2(0)));
    EXPECT_EQ(labelRect->sizeDelta, Vec2(36, 26) * s.factor);
    EXPECT_EQ(labelRect->anchoredPosition, Vec2(-14, 14) * s.factor);
    EXPECT_FLOAT_EQ(text->fontSize, 22 * s.factor);
  }
  Input::state().screenWidth = 1280;
  Input::state().screenHeight = 720;
}

TEST_F(WidgetsTest, WidgetLandsOnTheScreenPixelItIsSentTo) {
  Input::state().screenWidth = 1920;
  Input::state().screenHeight = 1080;
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  GameObject* panel = GameObject::Create("Panel", canvasObject);
  panel->AddComponent<RectTransform>()->Place({0, 0}, {200, 100}, {400, 300}, {0, 0});
  auto* arrow = GameObject::Create("Indicator", panel)->AddComponent<RectTransform>();
  arrow->Place({0.5f, 0.5f}, {0, 0}, {40, 40});

  // The scale is 1.5, so the target is about (33.3, 666.7) in canvas units. The panel's middle,
  // where the arrow is anchored, is at (400, 250), so the arrow has to end about 366.7 to the left
  // of its anchor and 416.7 above it.
  arrow->SetScreenPosition({50, 1000});
  EXPECT_NEAR(arrow->ScreenPosition().x, 50.0f, 1e-3f);
  EXPECT_NEAR(arrow->ScreenPosition().y, 1000.0f, 1e-3f);
  EXPECT_NEAR(arrow->CanvasRect().center().x, 50.0f / 1.5f, 1e-3f);
  Input::state().screenWidth = 1280;
  Input::state().screenHeight = 720;
}
