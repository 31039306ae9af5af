/*
 * Walks the active canvases into m_targets, a flat list of screen boxes in drawing order, and
 * answers pointer and key input by searching that list. Layout has to run before any input, and
 * the Target pointers handed out last only until it runs again. What must outlive a layout (the
 * press, the hover, the focus) is therefore held as object references and looked up afresh.
 * Changes to widgets go into m_pending as closures that recheck their component when RunPending
 * calls them.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace engine {

namespace {

constexpr float kInvisible = 0.001f;  // the view draws nothing fainter
constexpr float kClearPanel = 0.01f;  // a panel this faint lets the pointer through
constexpr float kSliderKnob = 0.45f;  // the knob's radius as a fraction of the slider's height
constexpr int kSliderKeySteps = 10;   // arrow presses from one end of a slider to the other

// Canvas units to screen pixels, turned and scaled with the widgets above.
struct Placement : CanvasAxes {
  float alpha = 1.0f;
  bool interactable = true;
  bool raycasts = true;
  Vec2 Map(Vec2 q) const { return origin + axisX * q.x + axisY * q.y; }
};

// The upright box around the four mapped corners. All four are needed because a turned widget's
// min and max no longer map to the extremes, so such a widget takes the pointer in its whole
// enclosing box.
Rect Bounds(const Rect& r, const Placement& p) {
  const Vec2 corners[] = {p.Map(r.min), p.Map({r.max().x, r.min.y}), p.Map(r.max()),
                          p.Map({r.min.x, r.max().y})};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo, hi - lo};
}

// The drawing order of the view: the canvas named "Canvas" first, then the others.
void FindCanvases(const Engine& engine, std::vector<const GameObject*>& canvases) {
  canvases.clear();
  for (const GameObject* o : engine.objects()) {
    if (!o->activeInHierarchy() || !o->GetComponent<Canvas>()) continue;
    // The walk of the outer canvas reaches this one, so listing it here would add its widgets
    // twice.
    if (o->parent() && o->parent()->GetComponentInParent<Canvas>()) continue;  // nested
    if (o->name() == "Canvas")
      canvases.insert(canvases.begin(), o);
    else
      canvases.push_back(o);
  }
}

template <typename T>
const T* Enabled(const GameObject& object) {
  const T* c = object.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

// What a widget is to the pointer, or false when it lets the pointer through.
bool Classify(const GameObject& object, float alpha, UiInput::Target& t) {
  // The first enabled match decides. Image comes last, so a button with an image is a Button,
  // while one whose Button is disabled still blocks the pointer as a Panel.
  if (const auto* s = Enabled<Slider>(object)) {
    t.kind = UiInput::Kind::Slider;
    t.pressable = s->interactable;
  } else if (const auto* g = Enabled<Toggle>(object)) {
    t.kind = UiInput::Kind::Toggle;
    t.pressable = g->interactable;
  } else if (const auto* f = Enabled<InputField>(object)) {
    t.kind = UiInput::Kind::Field;
    t.pressable = f->interactable;
  } else if (const auto* b = Enabled<Button>(object)) {
    t.kind = UiInput::Kind::Button;
    t.pressable = b->interactable;
  } else if (const auto* image = Enabled<Image>(object)) {
    // Both alphas count: an image at 0.5 under a group at 0.01 gives 0.005 and lets the pointer
    // through.
    if (image->color.a * alpha < kClearPanel) return false;
    t.kind = UiInput::Kind::Panel;
  } else {
    return false;
  }
  return true;
}

// Adds an object before its children, which gives the list its drawing order. The placement is
// passed by value, so what one child changes never reaches its siblings.
void Walk(const GameObject& object, const Rect& parent, Placement p, Vec2 screen,
          std::vector<UiInput::Target>& out) {
  if (!object.activeInHierarchy()) return;
  // A canvas keeps the rectangle it was given instead of resolving one of its own, as does an
  // object without an enabled RectTransform.
  const auto* rt = object.GetComponent<Canvas>() ? nullptr : Enabled<RectTransform>(object);
  const Rect rect = rt ? rt->Resolve(parent) : parent;
  if (const auto* group = Enabled<CanvasGroup>(object)) {
    p.alpha *= group->alpha;
    // The flags are only ever narrowed: a group inside a disabled group cannot switch its controls
    // back on.
    p.interactable = p.interactable && group->interactable;
    p.raycasts = p.raycasts && group->blocksRaycasts;
  }
  float scale = 1.0f;
  if (const auto* animator = Enabled<Animator>(object)) {
    p.alpha *= animator->alpha();
    scale = animator->scale();
  }
  // Has to come before Bounds reads the axes and before the children inherit them.
  TurnAndScaleAboutPivot(p, rect, rt, scale);
  // Leaves out the whole subtree, not just this object.
  if (p.alpha <= kInvisible) return;

  UiInput::Target t;
  if (p.raycasts && Classify(object, p.alpha, t)) {
    t.box = Bounds(rect, p);
    t.object = const_cast<GameObject*>(&object);
    t.pressable = t.pressable && p.interactable;
    const auto* nav = Enabled<Navigation>(object);
    t.isBack = nav && nav->isBack;
    t.focusable = t.kind != UiInput::Kind::Panel && !(nav && nav->skipFocus);
    // Half a pixel of slack absorbs rounding: on a screen 1920 wide, a panel from 0.3 to 1919.6
    // still counts as covering it.
    t.modal = t.kind == UiInput::Kind::Panel && t.box.min.x <= 0.5f && t.box.min.y <= 0.5f &&
              t.box.max().x >= screen.x - 0.5f && t.box.max().y >= screen.y - 0.5f;
    if (t.box.size.x >= 1.0f && t.box.size.y >= 1.0f) out.push_back(t);
  }
  for (const auto& child : object.children()) Walk(*child, rect, p, screen, out);
}

}  // namespace

void UiInput::Layout(const Engine& engine, Vec2 screenPixels) {
  m_screen = screenPixels;
  m_targets.clear();
  FindCanvases(engine, m_canvases);
  for (const GameObject* o : m_canvases) {
    const Canvas& canvas = *o->GetComponent<Canvas>();
    const float unit = canvas.ScaleFactor(screenPixels);
    Placement p;
    p.axisX = {unit, 0.0f};
    p.axisY = {0.0f, unit};
    Walk(*o, Rect{{0, 0}, canvas.Size(screenPixels)}, p, screenPixels, m_targets);
  }
}

// Searches backwards because later targets are drawn over earlier ones. Objects destroyed since
// the layout are skipped.
const UiInput::Target* UiInput::TopmostAt(Vec2 pixel) const {
  for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it)
    if (it->object && it->box.Contains(pixel)) return &*it;
  return nullptr;
}

const UiInput::Target* UiInput::Find(const GameObject* object) const {
  // A destroyed target's reference also reads as null, so a null argument would otherwise match
  // it.
  if (!object) return nullptr;
  for (const Target& t : m_targets)
    if (t.object.Get() == object) return &t;
  return nullptr;
}

bool UiInput::PointerDown(Vec2 pixel) {
  m_pointer = pixel;
  m_focusVisible = false;
  UpdateHover();
  const Target* t = TopmostAt(pixel);
  if (!t) return false;
  // A disabled control or a panel swallows the press, but nothing is held.
  m_pressed = t->pressable && t->kind != Kind::Panel ? t->object.Get() : nullptr;
  if (t->pressable && t->kind == Kind::Slider) DragSlider(*t, pixel);
  return true;
}

void UiInput::PointerMove(Vec2 pixel) {
  m_pointer = pixel;
  UpdateHover();
  // The held slider follows the pointer even outside its box, because it is looked up by object
  // and not by position.
  if (const Target* t = Find(m_pressed.Get()); t && t->kind == Kind::Slider) DragSlider(*t, pixel);
}

void UiInput::PointerUp(Vec2 pixel) {
  m_pointer = pixel;
  UpdateHover();
  // Looked up before the hold is cleared. The pointer stays good below because queued actions
  // cannot rebuild the list here.
  const Target* pressed = Find(m_pressed.Get());
  m_pressed = nullptr;
  if (pressed && pressed->kind == Kind::Button)
    Queue([button = Ref<Button>(pressed->object->GetComponent<Button>())] {
      if (button) button->onPointerUp.Invoke();
    });
  // A click is a press and a release on the same control, nothing drawn over it.
  const Target* under = TopmostAt(pixel);
  // Comparing addresses is enough, as both point into m_targets. A slider has already followed the
  // drag, so its release does nothing more.
  if (!pressed || pressed != under || pressed->kind == Kind::Slider) return;
  Activate(*pressed);
}

// Relies on m_pointer being set first, since hovered() reads it. The exit is queued before the
// enter, and only objects with a Button hear of either.
void UiInput::UpdateHover() {
  GameObject* now = hovered();
  if (now == m_hovered.Get()) return;
  auto tell = [this](GameObject* object, ActionList<> Button::*event) {
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button) return;
    Queue([ref = Ref<Button>(button), event] {
      if (ref) (ref.Get()->*event).Invoke();
    });
  };
  tell(m_hovered.Get(), &Button::onPointerExit);
  tell(now, &Button::onPointerEnter);
  m_hovered = now;
}

GameObject* UiInput::hovered() const {
  const Target* t = TopmostAt(m_pointer);
  return t && t->pressable ? t->object.Get() : nullptr;
}

void UiInput::DragSlider(const Target& target, Vec2 pixel) {
  // The knob's centre stops one radius short of each end. A slider 200 wide and 20 high at x = 100
  // has a radius of 9 and travels from 109 to 291, so a pointer at 200 gives 0.5. Beyond the
  // travel t leaves 0 to 1 and is passed on as it is.
  const float knob = target.box.size.y * kSliderKnob;
  const float left = target.box.min.x + knob, right = target.box.max().x - knob;
  // A slider no wider than its knob has no travel to divide by.
  if (right <= left) return;
  const float t = (pixel.x - left) / (right - left);
  Queue([ref = Ref<Slider>(target.object->GetComponent<Slider>()), t] {
    if (Slider* s = ref.Get()) s->SetNormalizedValue(t);
  });
}

void UiInput::Activate(const Target& target) {
  GameObject* o = target.object.Get();
  if (!o || !target.pressable) return;
  if (target.kind == Kind::Button)
    Queue([ref = Ref<Button>(o->GetComponent<Button>())] {
      if (Button* b = ref.Get()) b->Click();
    });
  if (target.kind == Kind::Toggle)
    Queue([ref = Ref<Toggle>(o->GetComponent<Toggle>())] {
      if (Toggle* t = ref.Get()) t->Press();
    });
}

// The index just after the last modal panel: with a modal at index 4, keys see targets from 5 on.
// A modal with nothing after it leaves an empty scope.
size_t UiInput::ScopeStart() const {
  for (size_t i = m_targets.size(); i-- > 0;)
    if (m_targets[i].modal) return i + 1;
  return 0;
}

std::vector<const UiInput::Target*> UiInput::Focusable() const {
  std::vector<const Target*> out;
  for (size_t i = ScopeStart(); i < m_targets.size(); ++i)
    if (m_targets[i].focusable && m_targets[i].pressable) out.push_back(&m_targets[i]);
  return out;
}

// Null also when the focused object is still laid out but lies beneath a modal or cannot be
// pressed now.
const UiInput::Target* UiInput::FocusedTarget() const {
  for (const Target* t : Focusable())
    if (t->object.Get() == m_focus.Get()) return t;
  return nullptr;
}

const UiInput::Target* UiInput::EnsureFocus() {
  if (const Target* t = FocusedTarget()) return t;
  const auto candidates = Focusable();
  if (candidates.empty()) return nullptr;
  // Find searches the whole layout, not just the scope, so it tells a focus that is covered or
  // disabled from one that is gone.
  if (Find(m_focus.Get())) {
    // A panel opened over the focus: remember it, to come back to when the panel closes.
    m_focusHistory.push_back(m_focus);
    if (m_focusHistory.size() > kFocusHistory) m_focusHistory.erase(m_focusHistory.begin());
  } else {
    // The focused control went: back to the latest remembered one that can take it.
    while (!m_focusHistory.empty()) {
      GameObject* earlier = m_focusHistory.back().Get();
      // Popped before the search, so an entry that cannot take the focus is dropped for good.
      m_focusHistory.pop_back();
      for (const Target* t : candidates)
        if (t->object.Get() == earlier) {
          m_focus = earlier;
          return t;
        }
    }
  }
  m_focus = candidates.front()->object.Get();
  return candidates.front();
}

bool UiInput::Navigate(Move move) {
  // Read before EnsureFocus, which may move the focus. After such a move the key only reveals the
  // new place.
  const bool wasVisible = focusVisible() && FocusedTarget();
  const Target* from = EnsureFocus();
  if (!from) return false;
  m_focusVisible = true;
  if (!wasVisible) return true;  // the first key shows where the focus is
  const bool sideways = move == Move::Left || move == Move::Right;
  if (from->kind == Kind::Slider && sideways) {
    auto* slider = from->object->GetComponent<Slider>();
    // A tenth of the range: 0.1 for a slider from 0 to 1, negative for Left. It is added to the
    // value when the action runs, so two presses in one frame add up.
    const float step = (slider->maxValue() - slider->minValue()) / kSliderKeySteps *
                       (move == Move::Left ? -1.0f : 1.0f);
    Queue([ref = Ref<Slider>(slider), step] {
      if (Slider* s = ref.Get()) s->SetValue(s->value() + step);
    });
    return true;
  }
  // The nearest control in that direction, favouring those straight ahead.
  const Vec2 dir = move == Move::Up     ? Vec2(0, 1)
                   : move == Move::Down ? Vec2(0, -1)
                   : move == Move::Left ? Vec2(-1, 0)
                                        : Vec2(1, 0);
  const Vec2 origin = from->box.center();
  const Target* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Target* t : Focusable()) {
    if (t == from) continue;
    const Vec2 d = t->box.center() - origin;
    const float ahead = d.x * dir.x + d.y * dir.y;
    // Leaves out controls behind or level with the focus, such as neighbours in the same row when
    // moving up.
    if (ahead <= 1.0f) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Sideways distance counts double. Moving right, a control at (100, 0) scores 100 and beats a
    // nearer one at (60, 30), which scores 120.
    const float score = ahead + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = t;
    }
  }
  if (best) m_focus = best->object.Get();
  return true;
}

// Unlike Navigate, acts at once even when the focus was hidden. The key counts as used on a slider
// or field too, though Activate does nothing for them.
bool UiInput::Press() {
  const Target* t = EnsureFocus();
  if (!t) return false;
  m_focusVisible = true;
  Activate(*t);
  return true;
}

// The last drawn back control that can be pressed wins, and those beneath a modal are never
// reached.
bool UiInput::Back() {
  const size_t scope = ScopeStart();
  for (size_t i = m_targets.size(); i-- > scope;) {
    const Target& t = m_targets[i];
    if (t.isBack && t.pressable) {
      Activate(t);
      return true;
    }
  }
  return false;
}

void UiInput::RunPending() {
  std::vector<std::function<void()>> pending;
  // Actions may queue more. Those land in the emptied m_pending and wait for the next call,
  // instead of growing the vector being looped over.
  pending.swap(m_pending);
  for (auto& action : pending) action();
}

}  // namespace engine
