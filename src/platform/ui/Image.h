#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/gfx/Color.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::string_view, 2> names{"Simple", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<std::string_view, 3> names{"Horizontal", "Vertical", "Radial360"};
};

// A picture filling its RectTransform: a named sprite (drawn by the backend; an empty name is a
// plain rectangle of the colour) tinted by the colour. A filled image shows `fillAmount` of it.
class Image : public ComponentOf<Image> {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("sprite", &Image::sprite);
    fields.Add("color", &Image::color);
    fields.Add("type", &Image::type);
    fields.Add("fillMethod", &Image::fillMethod);
    fields.Add("cornerRadius", &Image::cornerRadius);
    fields.Add("fillAmount", &Image::m_fillAmount);
  }
  std::string sprite;
  Color color = Color::White();
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float cornerRadius = 0.0f;  // canvas units; rounded panels and buttons

  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount) { m_fillAmount = Clamp01(amount); }

 private:
  float m_fillAmount = 1.0f;
};

}  // namespace engine
