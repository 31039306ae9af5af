/*
 * Paints the scene's widgets through Dear ImGui's draw list, inside one undecorated window that
 * covers the display. A frame must run BeginFrame, which opens that window, then DrawCanvases,
 * DrawVideo or DrawPauseScreen, which paint into it in call order, and last Render, which closes
 * it and hands the result to the painter. DrawObject walks each tree from parent to child, passing
 * down a rectangle in canvas units and a Placement that holds the map to the screen and the
 * opacity. Edits made in text fields are queued in m_pending during the walk and run after it, so
 * the tree stays unchanged while it is drawn.
 */
#include "platform/desktop/UiView.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/PlayerOptions.h"
#include "platform/device/Settings.h"
#include "platform/device/VideoPlayer.h"
#include "platform/device/VideoWorld.h"
#include "platform/input/Input.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine::desktop {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Must stay ascending, because FontFor takes the first size that is large enough, and must keep at
// least two entries, because LoadFonts makes the second one the default font.
constexpr float kFontSizes[] = {16.0f, 26.0f, 42.0f, 68.0f};
constexpr float kPi = 3.14159265358979f;

// The tint darkens or brightens the colour but leaves its opacity alone; alpha multiplies the
// colour's own, so 0.8 under a placement of 0.5 comes out as 0.4.
ImU32 ToImColor(const Color& c, float alpha, float tint = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(Clamp01(c.r * tint), Clamp01(c.g * tint), Clamp01(c.b * tint), Clamp01(c.a * alpha)));
}

ImVec2 Lerp2(ImVec2 a, ImVec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// An upright rectangle in ImGui's points, where y runs down, so min is the top-left corner.
struct Box {
  ImVec2 min, max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

// The four corners of a rectangle on screen: bottom-left, bottom-right, top-right, top-left.
struct Corners {
  ImVec2 p[4];
  // Takes the minimum and maximum over the corners, since the y flip and any turn leave no fixed
  // corner as the smallest.
  Box Bounds() const {
    Box b{p[0], p[0]};
    for (const ImVec2& q : p) {
      b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
      b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
    }
    return b;
  }
  // Tests only that the bottom edge is level, to a hundredth of a point. A quarter turn therefore
  // counts as turned, and DrawImage fills it as a quad.
  bool AxisAligned() const { return std::abs(p[0].y - p[1].y) < 0.01f; }
};

// Text lines placed in a box by their alignment.
void PlaceText(ImDrawList* draw, ImFont* font, float size, const Box& box, TextAlignment align,
               const std::string& text, ImU32 color, ImU32 shadow) {
  // Relies on the enum listing its nine alignments row by row: value 5 gives column 2 and row 1,
  // the right of the middle row.
  const int column = static_cast<int>(align) % 3;  // left, centre, right
  const int row = static_cast<int>(align) / 3;     // upper, middle, lower
  std::vector<std::string_view> lines;
  // Splits at newlines into views of the caller's text, without copying. Empty lines are kept:
  // "a\n" gives "a" and an empty line, and an empty text gives one empty line.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.emplace_back(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const float lineHeight = size * 1.1f;
  const float total = lineHeight * static_cast<float>(lines.size());
  float y = row == 0 ? box.min.y : row == 1 ? box.centre().y - total * 0.5f : box.max.y - total;
  const float offset = std::max(1.0f, size * 0.06f);
  for (const std::string_view line : lines) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
    // The point of slack keeps a line that just fits from wrapping through rounding in the
    // measurement.
    const bool wraps = width > box.width() + 1.0f;
    // A wrapped line starts at the left edge whatever its alignment, since its rows then use the
    // full width of the box.
    const float x = wraps || column == 0 ? box.min.x
                    : column == 1        ? box.centre().x - width * 0.5f
                                         : box.max.x - width;
    const float wrapWidth = wraps ? box.width() : 0.0f;
    // The shadow goes first so that the text covers it.
    draw->AddText(font, size, {x + offset, y + offset}, shadow, begin, end, wrapWidth);
    draw->AddText(font, size, {x, y}, color, begin, end, wrapWidth);
    // A wrapped line takes the measured height of all its rows, so the next line starts below
    // them.
    y += wraps ? font->CalcTextSizeA(size, FLT_MAX, box.width(), begin, end).y : lineHeight;
  }
}

float WidestLine(ImFont* font, float size, const std::string& text) {
  float widest = 0.0f;
  // On the last line find returns npos, which min cuts to the text's size; start then becomes size
  // + 1 and the loop ends. An empty text is measured once and gives 0.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    widest = std::max(
        widest, font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data() + start, text.data() + end).x);
    start = end + 1;
  }
  return widest;
}

// The false turns key repeat off, so a key held down counts once.
bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// InputText calls this after each edit, with UserData pointing at the field's character limit, and
// the surplus is removed before the text gets back to DrawInputField.
int LimitCallback(ImGuiInputTextCallbackData* data) {
  const int limit = *static_cast<int*>(data->UserData);
  const std::string kept = InputField::Truncate(std::string(data->Buf, data->BufTextLen), limit);
  // Cutting from the end relies on Truncate returning a prefix. DeleteChars is used rather than
  // writing to the buffer, because it also keeps ImGui's length and cursor right.
  if (static_cast<int>(kept.size()) < data->BufTextLen)
    data->DeleteChars(static_cast<int>(kept.size()),
                      data->BufTextLen - static_cast<int>(kept.size()));
  return 0;
}

}  // namespace

// With the axes DrawCanvases sets up, a unit of 0.5 and a display 720 points high, canvas point
// (100, 40) lands at (50, 700): 40 units above the bottom become 20 points.
ImVec2 UiView::Placement::Map(Vec2 q) const {
  const Vec2 v = origin + axisX * q.x + axisY * q.y;
  return {v.x, v.y};
}

UiView::~UiView() {
  if (!m_initialised) return;
  // Both backends shut down through the current ImGui context, so they go before DestroyContext.
  // The OpenGL one also deletes GL objects, so the GL context must still be current here.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool UiView::Init(SDL_Window* window, SDL_GLContext context, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  // Without padding or a border the window's clip area reaches the edges of the display, and so
  // can the widgets.
  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 0.0f;
  style.FrameRounding = 8.0f;
  // The fonts must be in the atlas before the first frame, when the backend turns it into a
  // texture.
  LoadFonts();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    error = "Dear ImGui's SDL2/OpenGL3 backends do not start";
    return false;
  }
  // Set before the painter starts, so that the destructor still shuts the backends down when the
  // shaders do not build.
  m_initialised = true;
  return m_painter.Init(error);
}

void UiView::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  // Pairs of first and last code point, ended by 0: Latin letters, dashes and quotes, the euro
  // sign and arrows. ImGui keeps the pointer until the atlas is built, so the array has to be
  // static.
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2013, 0x2026,
                                    0x20AC, 0x20AC, 0x2190, 0x2193, 0};
  ImFontConfig config;
  // One sample per pixel and whole-pixel advances keep glyphs sharp and the atlas small.
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  const std::string regular = std::string(kFontFolder) + "DejaVuSans.ttf";
  const std::string bold = std::string(kFontFolder) + "DejaVuSans-Bold.ttf";
  if (!std::filesystem::exists(regular) || !std::filesystem::exists(bold)) {
    Log::Warning("<UiView>: DejaVu fonts not found in " + std::string(kFontFolder) +
                 "; using the built-in font");
    // The same font is stored once per size so that the three vectors keep equal lengths, which
    // FontFor needs to index them together.
    ImFont* fallback = io.Fonts->AddFontDefault();
    for (float size : kFontSizes) {
      m_regular.push_back(fallback);
      m_bold.push_back(fallback);
      m_fontSizes.push_back(size);
    }
    return;
  }
  for (float size : kFontSizes) {
    m_regular.push_back(io.Fonts->AddFontFromFileTTF(regular.c_str(), size, &config, kRanges));
    m_bold.push_back(io.Fonts->AddFontFromFileTTF(bold.c_str(), size, &config, kRanges));
    m_fontSizes.push_back(size);
  }
  // Used for items drawn without a pushed font; index 1 is the 26-pixel size.
  io.FontDefault = m_regular[1];
}

// Picks the smallest loaded size that covers the request, allowing about 5% of enlargement: 27
// pixels need 25.65 and get the 26 font, while 28 need 26.6 and get the 42. Requests beyond the
// largest size get that one, scaled up. Needs LoadFonts to have run.
ImFont* UiView::FontFor(float pixels, bool bold) const {
  const auto& fonts = bold ? m_bold : m_regular;
  for (size_t i = 0; i < m_fontSizes.size(); ++i)
    if (m_fontSizes[i] >= pixels * 0.95f) return fonts[i];
  return fonts.back();
}

// ImGui sees every event, but only keyboard events are claimed, and only while a field is being
// typed in; mouse events return false.
bool UiView::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  const bool keyboard =
      event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  return keyboard && io.WantTextInput;
}

bool UiView::typing() const { return ImGui::GetIO().WantTextInput; }

// The backends come first because they supply the display size, the time and the input that
// ImGui::NewFrame reads.
void UiView::BeginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  // A framebuffer with two pixels per point gives 0.5. A scale of zero falls back to 1 instead of
  // dividing by zero.
  m_pointsPerPixel = io.DisplayFramebufferScale.x > 0 ? 1.0f / io.DisplayFramebufferScale.x : 1.0f;
  m_displayHeight = io.DisplaySize.y;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  // Stays open until Render calls End. It has no background, so the scene shows through, and it
  // never comes to the front or takes the focus by appearing.
  ImGui::Begin("##canvas", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoScrollWithMouse);
}

void UiView::DrawCanvases(const Engine& engine) {
  // What the player sees is what the next presses land on.
  m_ui.Layout(engine, Vec2(static_cast<float>(Input::screenWidth()),
                           static_cast<float>(Input::screenHeight())));
  m_hovered = m_ui.hovered();
  // Clamped because a stored setting may lie outside the allowed range. Only DrawText uses it; the
  // pause and video screens keep their own sizes.
  m_textScale = std::clamp(Settings::GetFloat(PlayerOptions::kTextScale, 1.0f),
                           PlayerOptions::kTextScaleMin, PlayerOptions::kTextScaleMax);
  for (const GameObject* o : m_ui.canvases()) {
    const Canvas& canvas = *o->GetComponent<Canvas>();
    // Canvas units to pixels, then pixels to points: a scale factor of 1.5 at 0.5 points per pixel
    // gives 0.75 points per unit.
    const float unit = canvas.scaleFactor() * m_pointsPerPixel;
    Placement p;
    // Canvas coordinates start at the bottom-left with y up, hence the origin at the display's
    // full height and the negative y axis.
    p.origin = {0.0f, m_displayHeight};
    p.axisX = {unit, 0.0f};
    p.axisY = {0.0f, -unit};
    DrawObject(*o, Rect{{0, 0}, canvas.size()}, p, true);
  }
  DrawFocus();
  // Actions change the tree: run them once it has been walked.
  std::vector<Pending> pending;
  // Swapped out first, so that an action which queues another does not grow the vector being
  // looped over; the new one waits for the next frame.
  pending.swap(m_pending);
  for (Pending& action : pending) action.action();
  // Runs after the field edits, so an action pressed in the same frame reads the text as typed.
  m_ui.RunPending();
}

// Pixels count up from the bottom and points down from the top: at 0.5 points per pixel and a
// height of 720, pixel (200, 100) becomes (100, 670).
ImVec2 UiView::FromPixels(Vec2 pixel) const {
  return {pixel.x * m_pointsPerPixel, m_displayHeight - pixel.y * m_pointsPerPixel};
}

// A ring around the focused control, in the accent colour, with a dark edge so that it shows
// on light and dark widgets alike.
void UiView::DrawFocus() {
  if (!m_ui.focusVisible()) return;
  const UiInput::Target* target = m_ui.FocusedTarget();
  if (!target) return;
  // The flip puts the box's minimum at the bottom, so the corners are sorted again below before
  // the ring is grown.
  const ImVec2 a = FromPixels(target->box.min), b = FromPixels(target->box.max());
  const float grow = 5.0f * m_pointsPerPixel;
  const ImVec2 min{std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow};
  const ImVec2 max{std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow};
  // Half the height gives a small control round ends; the cap holds larger ones to a radius of 12
  // points.
  const float rounding = std::min(max.y - min.y, 24.0f) * 0.5f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Seven pixels of dark under four of accent leave 1.5 pixels of dark showing on each side.
  draw->AddRect(min, max, IM_COL32(20, 16, 4, 200), rounding, 0, 7.0f * m_pointsPerPixel);
  draw->AddRect(min, max, IM_COL32(255, 210, 63, 255), rounding, 0, 4.0f * m_pointsPerPixel);
}

// Draws the object, then its children over it, so later siblings cover earlier ones. The placement
// is copied at each level: what an object changes reaches its descendants but not its siblings.
void UiView::DrawObject(const GameObject& object, const Rect& parent, const Placement& placement,
                        bool interactable) {
  if (!object.activeInHierarchy()) return;
  // A canvas's rectangle is the screen's, whatever its own RectTransform says.
  const auto* rt = object.GetComponent<Canvas>() ? nullptr : object.GetComponent<RectTransform>();
  // With its RectTransform missing or disabled, an object fills its parent's rectangle.
  if (rt && !rt->enabled()) rt = nullptr;
  const Rect rect = rt ? rt->Resolve(parent) : parent;
  Placement p = placement;
  if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
    // Opacities multiply down the tree, so a group at 0.5 inside another at 0.5 draws at 0.25.
    // Interactable can only be switched off on the way down; a child group cannot switch it back
    // on.
    p.alpha *= group->alpha;
    interactable = interactable && group->interactable;
  }
  float scale = 1.0f;
  if (const auto* animator = object.GetComponent<Animator>(); animator && animator->enabled()) {
    p.alpha *= animator->alpha();
    scale = animator->scale();
  }
  // Changes the placement rather than the rectangle, so the children turn and scale with their
  // parent.
  TurnAndScaleAboutPivot(p, rect, rt, scale);
  // Ends the whole branch, since no descendant can be more opaque. Its text fields are not
  // submitted to ImGui either, so they take no typing.
  if (p.alpha <= 0.001f) return;

  // Every text field uses the label "##field"; the object's address keeps their ImGui identities,
  // and with them the focus and edit state, apart.
  ImGui::PushID(&object);
  // These widgets read their Image only for a colour, so it must not also be painted as a picture.
  const bool drawsItself = object.GetComponent<Slider>() || object.GetComponent<Toggle>() ||
                           object.GetComponent<InputField>();
  if (drawsItself) {
    if (interactable) {
      DrawSlider(object, rect, p);
      DrawToggle(object, rect, p);
      DrawInputField(object, rect, p);
    } else {
      // Acts on ImGui's own items, here the text field. The slider and the toggle are painted
      // straight to the draw list and look the same in both branches.
      ImGui::BeginDisabled();
      DrawSlider(object, rect, p);
      DrawToggle(object, rect, p);
      DrawInputField(object, rect, p);
      ImGui::EndDisabled();
    }
  } else {
    const auto* button = object.GetComponent<Button>();
    if (button && button->enabled() && interactable) {
      DrawButton(object, rect, p);
    } else {
      DrawImage(object, rect, p);
    }
  }
  DrawText(object, rect, p);
  ImGui::PopID();
  // Children are laid out in this object's resolved rectangle, not in the one it was given.
  for (const auto& child : object.children()) DrawObject(*child, rect, p, interactable);
}

void UiView::DrawImage(const GameObject& object, const Rect& rect, const Placement& p) {
  const auto* image = object.GetComponent<Image>();
  if (!image || !image->enabled()) return;
  float tint = 1.0f;
  if (const auto* button = object.GetComponent<Button>(); button && button->enabled()) {
    if (!button->interactable) tint = 0.55f;
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  Rect r = rect;
  const bool filled = image->type == ImageType::Filled;
  const float fill = filled ? image->fillAmount() : 1.0f;
  if (fill <= 0.0f) return;
  // Only the size shrinks, so the fill grows from the left, or from the bottom when vertical: 200
  // units at 0.25 leave the leftmost 50. Cropping before the corners are mapped lets the fill turn
  // with the widget.
  if (filled && image->fillMethod == FillMethod::Horizontal) r.size.x *= fill;
  if (filled && image->fillMethod == FillMethod::Vertical) r.size.y *= fill;
  const Corners c{
      {p.Map(r.min), p.Map({r.max().x, r.min.y}), p.Map(r.max()), p.Map({r.min.x, r.max().y})}};
  const ImU32 color = ToImColor(image->color, p.alpha, tint);
  const Box box = c.Bounds();
  const float radius = std::min(box.width(), box.height()) * 0.5f;
  const ImVec2 centre = box.centre();

  // A full pie skips this branch and is drawn as its ordinary sprite or rectangle.
  if (filled && image->fillMethod == FillMethod::Radial360 && fill < 1.0f) {
    // A pie from the top, clockwise, in pieces of at most half a turn to stay convex.
    const float start = -kPi * 0.5f, end = start + 2.0f * kPi * fill;
    // Angles grow clockwise because y runs down. A fill of 0.75 runs from -90 to 180 degrees, in
    // one piece from -90 to 90 and a second from 90 to 180.
    for (float a = start; a < end; a += kPi) {
      draw->PathLineTo(centre);
      draw->PathArcTo(centre, radius, a, std::min(a + kPi, end), 24);
      draw->PathFillConvex(color);
    }
    return;
  }
  // The built-in names are tried first, then the vector sprites. A name that m_sprites cannot draw
  // falls through to the plain rectangle, as an empty name does.
  const std::string& sprite = image->sprite;
  if (sprite == "circle" || sprite == "coin") {
    draw->AddCircleFilled(centre, radius, color, 32);
    if (sprite == "coin")
      draw->AddCircle(centre, radius * 0.7f, ToImColor(image->color, p.alpha, 0.75f), 32,
                      std::max(1.0f, radius * 0.12f));
  } else if (sprite == "ring") {
    draw->AddCircle(centre, radius * 0.88f, color, 32, std::max(1.5f, radius * 0.18f));
  } else if (sprite == "diamond" || sprite == "gem") {
    draw->AddQuadFilled(Lerp2(c.p[0], c.p[1], 0.5f), Lerp2(c.p[1], c.p[2], 0.5f),
                        Lerp2(c.p[2], c.p[3], 0.5f), Lerp2(c.p[3], c.p[0], 0.5f), color);
  } else if (sprite == "arrow") {
    // Points along the widget's +x.
    draw->AddTriangleFilled(Lerp2(c.p[1], c.p[2], 0.5f), c.p[3], c.p[0], color);
  } else if (!sprite.empty() && m_sprites.Draw(*draw, sprite, c.p,
                                               Color(image->color.r * tint, image->color.g * tint,
                                                     image->color.b * tint, image->color.a),
                                               p.alpha)) {
    // a vector sprite from the assets
  } else if (c.AxisAligned()) {
    const float rounding = image->cornerRadius * p.unit();
    draw->AddRectFilled(box.min, box.max, color, rounding);
  } else {
    // A turned rectangle needs its real corners, which AddRectFilled cannot take; it is drawn
    // without rounding.
    draw->AddQuadFilled(c.p[0], c.p[1], c.p[2], c.p[3], color);
  }
}

void UiView::DrawButton(const GameObject& object, const Rect& rect, const Placement& p) {
  const auto* button = object.GetComponent<Button>();
  const bool held = m_ui.held() == &object;
  DrawImage(object, rect, p);
  // The highlight is a 12% veil over the image, black while held and white under the pointer; held
  // wins when both apply.
  if (button->interactable && (held || m_hovered == &object)) {
    // The canvas's top-left and bottom-right corners become min and max once y is flipped. The
    // slider, the toggle and the text field build their boxes in the same way.
    const Box box{p.Map({rect.min.x, rect.max().y}), p.Map({rect.max().x, rect.min.y})};
    const float rounding =
        object.GetComponent<Image>() ? object.GetComponent<Image>()->cornerRadius * p.unit() : 0.0f;
    ImGui::GetWindowDrawList()->AddRectFilled(
        box.min, box.max,
        ImGui::ColorConvertFloat4ToU32(
            ImVec4(held ? 0 : 1, held ? 0 : 1, held ? 0 : 1, 0.12f * p.alpha)),
        rounding);
  }
}

void UiView::DrawText(const GameObject& object, const Rect& rect, const Placement& p) {
  const auto* text = object.GetComponent<Text>();
  if (!text || !text->enabled() || text->text.empty()) return;
  const Corners c{{p.Map(rect.min), p.Map({rect.max().x, rect.min.y}), p.Map(rect.max()),
                   p.Map({rect.min.x, rect.max().y})}};
  const Box box = c.Bounds();
  const float designed = text->fontSize * p.unit();
  float size = designed * m_textScale;
  // Text under two points could not be read, so it is not drawn.
  if (size < 2.0f) return;
  // The font is chosen by its size in pixels, so that a display with several pixels per point gets
  // glyphs of matching detail.
  ImFont* font = FontFor(size / m_pointsPerPixel, text->bold);
  if (m_textScale > 1.0f) {
    // Larger text grows as far as its box allows, so that a caption never wraps onto its
    // neighbours; it never shrinks below the designed size.
    const float widest = WidestLine(font, size, text->text);
    if (widest > box.width()) size = std::max(designed, size * box.width() / widest);
  }
  PlaceText(ImGui::GetWindowDrawList(), font, size, box, text->alignment, text->text,
            ToImColor(text->color, p.alpha), ToImColor(Color(0, 0, 0, 0.35f), p.alpha));
}

// Only paints: dragging goes through UiInput, and the held state merely darkens the knob.
void UiView::DrawSlider(const GameObject& object, const Rect& rect, const Placement& p) {
  const auto* slider = object.GetComponent<Slider>();
  if (!slider || !slider->enabled()) return;
  const Box box{p.Map({rect.min.x, rect.max().y}), p.Map({rect.max().x, rect.min.y})};
  const float knob = box.height() * 0.45f;
  // The track is inset by the knob's radius, so the knob stays in the box at both ends. A box 300
  // by 40 has a knob of 18 and a track from 18 to 282, with the middle value at 150.
  const float left = box.min.x + knob, right = box.max.x - knob;
  const bool held = m_ui.held() == &object;
  const auto* image = object.GetComponent<Image>();
  const Color accent = image ? image->color : Color::Hex(0xffb400);
  const float t = slider->normalizedValue();
  const float cy = box.centre().y, half = box.height() * 0.14f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled({left, cy - half}, {right, cy + half},
                      ToImColor(Color(0, 0, 0, 0.45f), p.alpha), half);
  const float x = left + (right - left) * t;
  draw->AddRectFilled({left, cy - half}, {x, cy + half}, ToImColor(accent, p.alpha), half);
  draw->AddCircleFilled({x, cy}, knob, ToImColor(Color::White(), p.alpha, held ? 0.85f : 1.0f), 24);
}

void UiView::DrawToggle(const GameObject& object, const Rect& rect, const Placement& p) {
  const auto* toggle = object.GetComponent<Toggle>();
  if (!toggle || !toggle->enabled()) return;
  const Box box{p.Map({rect.min.x, rect.max().y}), p.Map({rect.max().x, rect.min.y})};
  const auto* image = object.GetComponent<Image>();
  const Color on = image ? image->color : Color::Hex(0x3ccf6e);
  // Capped at half the width so that the track, 1.9 times as long as it is high, fits: a box 100
  // by 60 gives a height of 50 and a length of 95.
  const float h = std::min(box.height(), box.width() * 0.5f);
  const ImVec2 min{box.min.x, box.centre().y - h * 0.5f},
      max{box.min.x + h * 1.9f, box.centre().y + h * 0.5f};
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(
      min, max, ToImColor(toggle->isOn() ? on : Color(0.35f, 0.37f, 0.42f), p.alpha), h * 0.5f);
  const float r = h * 0.4f;
  const float cx = toggle->isOn() ? max.x - h * 0.5f : min.x + h * 0.5f;
  draw->AddCircleFilled({cx, box.centre().y}, r, ToImColor(Color::White(), p.alpha), 24);
}

// Compares addresses, so TopmostAt has to return a pointer into the same target list. An object
// without a target is not on top. DrawInputField asks this before it takes a focus request, so a
// covered field's request is left waiting.
bool UiView::OnTop(const GameObject& object) const {
  for (const UiInput::Target& t : m_ui.targets())
    if (t.object.Get() == &object) return m_ui.TopmostAt(t.box.center()) == &t;
  return false;
}

void UiView::DrawInputField(const GameObject& object, const Rect& rect, const Placement& p) {
  auto* field = object.GetComponent<InputField>();
  if (!field || !field->enabled()) return;
  const Box box{p.Map({rect.min.x, rect.max().y}), p.Map({rect.max().x, rect.min.y})};
  const auto* image = object.GetComponent<Image>();
  const Color background = image ? image->color : Color(1, 1, 1, 0.92f);
  const float size = box.height() * 0.5f;
  ImFont* font = FontFor(size / m_pointsPerPixel, false);
  ImGui::PushFont(font);
  // Brings the chosen font to exactly the wanted height: 30 points at one pixel per point picks
  // the 42 font, scaled by about 0.71. It acts on the current font, so it follows PushFont and is
  // reset before PopFont.
  ImGui::SetWindowFontScale(size / font->FontSize);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImColor(background, p.alpha));
  ImGui::PushStyleColor(ImGuiCol_Text, ToImColor(Color(0.1f, 0.1f, 0.12f), p.alpha));
  // The vertical padding fills what the text leaves, so the frame is as high as the box: a height
  // of 60 with text of 30 gets 15 above and below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(size * 0.4f, (box.height() - size) * 0.5f));
  ImGui::SetCursorScreenPos(box.min);
  ImGui::SetNextItemWidth(box.width());
  char buffer[512];
  const std::string& text = field->text();
  // Leaves a byte for the terminator. The buffer is refilled from the field every frame, while
  // ImGui keeps its own copy of a text being edited.
  const size_t n = std::min(text.size(), sizeof buffer - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = '\0';
  int limit = field->characterLimit();
  const ImGuiInputTextFlags flags =
      (field->interactable ? 0 : ImGuiInputTextFlags_ReadOnly) | ImGuiInputTextFlags_CallbackEdit;
  // A field beneath a dialog waits for it to close before it takes the keys.
  if (field->interactable && OnTop(object) && field->TakeFocusRequest())
    ImGui::SetKeyboardFocusHere();
  const bool edited = ImGui::InputTextWithHint("##field", field->placeholder.c_str(), buffer,
                                               sizeof buffer, flags, &LimitCallback, &limit);
  // The queued actions hold a Ref and test it, because an earlier action may destroy the field
  // before they run.
  const Ref<InputField> ref(field);
  // The value is copied since the buffer ends with this call. Within one frame the text is queued
  // before EndEdit, and EndEdit before Submit or Cancel, so each finds the earlier step done.
  if (edited)
    m_pending.push_back({[ref, value = std::string(buffer)] {
      if (InputField* f = ref.Get()) f->SetText(value);
    }});
  if (ImGui::IsItemDeactivatedAfterEdit())
    m_pending.push_back({[ref] {
      if (InputField* f = ref.Get()) f->EndEdit();
    }});
  // Return and Escape end the typing; they also confirm or leave the field's form.
  if (ImGui::IsItemDeactivated()) {
    // Leaving the field by a click elsewhere matches neither key, so it neither submits nor
    // cancels.
    if (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter))
      m_pending.push_back({[ref] {
        if (InputField* f = ref.Get()) f->Submit();
      }});
    else if (KeyPressed(ImGuiKey_Escape))
      m_pending.push_back({[ref] {
        if (InputField* f = ref.Get()) f->Cancel();
      }});
  }
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(2);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

void UiView::DrawVideo(const Engine& engine) {
  const VideoWorld* videos = engine.FindModule<VideoWorld>();
  if (!videos) return;  // no player was ever enabled
  const VideoPlayer* video = nullptr;
  // When several players are playing, the last in the list is shown.
  for (const VideoPlayer* v : videos->players())
    if (v->isPlaying()) video = v;
  if (!video) return;
  const ImGuiIO& io = ImGui::GetIO();
  const ImVec2 size = io.DisplaySize;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float t = Clamp01(video->progress());
  // Fades in over the first fifth and out over the last: progress 0.1 and 0.9 both give 0.5, and
  // the middle is clamped to 1.
  const float fade = Clamp01(std::min(t * 5.0f, (1.0f - t) * 5.0f));
  // Opaque, so it hides whatever was painted before it in the frame.
  draw->AddRectFilled({0, 0}, size, IM_COL32(8, 11, 24, 255));
  // Light bars sweeping in from both sides, flashing red and blue.
  const bool flash = static_cast<int>(video->time() * 6.0f) % 2 == 0;
  // Each bar grows to half the width, so they meet in the middle at 40% of the progress.
  const float reach = size.x * 0.5f * std::min(1.0f, t * 2.5f);
  const float barHeight = size.y * 0.05f, y = size.y * 0.62f;
  const ImU32 red =
      ImGui::ColorConvertFloat4ToU32(ImVec4(1.0f, 0.15f, 0.2f, flash ? fade : fade * 0.3f));
  const ImU32 blue =
      ImGui::ColorConvertFloat4ToU32(ImVec4(0.15f, 0.4f, 1.0f, flash ? fade * 0.3f : fade));
  draw->AddRectFilled({0, y}, {reach, y + barHeight}, red, barHeight * 0.5f);
  draw->AddRectFilled({size.x - reach, y}, {size.x, y + barHeight}, blue, barHeight * 0.5f);
  // Sizes are set for 1280 by 720, and the smaller ratio keeps them inside the window: 1920 by
  // 1440 gives 1.5, not 2.
  const float unit = std::min(size.x / 1280.0f, size.y / 720.0f);
  const float titleSize = 120.0f * unit * (0.9f + 0.1f * t);
  const Box box{{0, size.y * 0.3f}, {size.x, size.y * 0.58f}};
  PlaceText(draw, FontFor(titleSize / m_pointsPerPixel, true), titleSize, box,
            TextAlignment::MiddleCenter, video->title,
            ImGui::ColorConvertFloat4ToU32(ImVec4(1.0f, 0.82f, 0.25f, fade)),
            IM_COL32(0, 0, 0, static_cast<int>(120 * fade)));
  const float hintSize = 24.0f * unit;
  PlaceText(draw, FontFor(hintSize / m_pointsPerPixel, false), hintSize,
            Box{{0, size.y * 0.85f}, {size.x, size.y * 0.92f}}, TextAlignment::MiddleCenter,
            "Tap to skip", ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, 0.6f * fade)),
            IM_COL32(0, 0, 0, 0));
}

UiView::PauseChoice UiView::DrawPauseScreen(int focus) {
  const ImGuiIO& io = ImGui::GetIO();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Partly transparent, so the paused scene stays visible behind the controls.
  draw->AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(10, 14, 28, 170));
  const float unit = std::min(io.DisplaySize.x / 1280.0f, io.DisplaySize.y / 720.0f);
  const float titleSize = 72.0f * unit;
  ImFont* title = FontFor(titleSize / m_pointsPerPixel, true);
  const Box titleBox{{0, io.DisplaySize.y * 0.25f}, {io.DisplaySize.x, io.DisplaySize.y * 0.4f}};
  // Drawn as the game's own panels are: a bold yellow title in capitals, square-ish buttons in
  // the primary blue and the secondary slate of the game-over panel.
  PlaceText(draw, title, titleSize, titleBox, TextAlignment::MiddleCenter, "PAUSED",
            IM_COL32(255, 210, 63, 255), IM_COL32(0, 0, 0, 90));
  const ImVec2 size(260.0f * unit, 72.0f * unit);
  ImFont* font = FontFor(34.0f * unit / m_pointsPerPixel, true);
  ImGui::PushFont(font);
  ImGui::SetWindowFontScale(34.0f * unit / font->FontSize);
  const float rounding = 12.0f * unit;
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, rounding);
  PauseChoice chosen = PauseChoice::None;
  struct Control {
    const char* label;
    PauseChoice choice;
    ImU32 colour, hovered, active, text;
  };
  // The position in this table is the index that focus refers to, so reordering the rows changes
  // which control the keys select.
  const Control controls[kPauseChoices] = {
      {"RESUME", PauseChoice::Resume, IM_COL32(47, 111, 223, 255), IM_COL32(72, 132, 236, 255),
       IM_COL32(36, 90, 190, 255), IM_COL32_WHITE},
      {"MENU", PauseChoice::Menu, IM_COL32(57, 67, 90, 255), IM_COL32(72, 84, 110, 255),
       IM_COL32(44, 52, 70, 255), IM_COL32_WHITE}};
  for (int i = 0; i < kPauseChoices; ++i) {
    const Control& c = controls[i];
    // Rows are 1.3 button heights apart: at a unit of 1 the second starts 93.6 points below the
    // first, a gap of 21.6.
    const ImVec2 at{(io.DisplaySize.x - size.x) * 0.5f,
                    io.DisplaySize.y * 0.48f + static_cast<float>(i) * size.y * 1.3f};
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleColor(ImGuiCol_Button, c.colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, c.hovered);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, c.active);
    ImGui::PushStyleColor(ImGuiCol_Text, c.text);
    // ImGui reports the press when the pointer is released over the button; in other frames the
    // choice stays None.
    if (ImGui::Button(c.label, size)) chosen = c.choice;
    ImGui::PopStyleColor(4);
    // A focus of -1 matches no row. The ring's radius grows by the same amount as its box, so it
    // runs parallel to the button's corners.
    if (i == focus) {
      const float grow = 5.0f * m_pointsPerPixel;
      draw->AddRect({at.x - grow, at.y - grow}, {at.x + size.x + grow, at.y + size.y + grow},
                    IM_COL32(255, 210, 63, 255), rounding + grow, 0, 4.0f * m_pointsPerPixel);
    }
  }
  ImGui::PopStyleVar();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
  return chosen;
}

// Closes the window that BeginFrame opened; the draw lists are complete only after ImGui::Render,
// so counting and painting follow it.
void UiView::Render() {
  ImGui::End();
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  m_drawCommands = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) m_drawCommands += data->CmdLists[i]->CmdBuffer.Size;
  m_painter.Draw(*data);
}

}  // namespace engine::desktop
