/*
 * Shows a boost count by tinting the images beneath its object, recolouring the whole row on each
 * update.
 */
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/gfx/Color.h"

namespace engine {
class Image;
}

// A row of boost icons: the first `m_NumOfBoosts` show as available.
class BoostUI : public engine::ComponentOf<BoostUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Start() override;

  void OnBoostUpdate(int boosts);

  engine::Color AvailableColor = engine::Color::White();
  engine::Color UnavailableColor = engine::Color(1.0f, 1.0f, 1.0f, 0.25f);

 private:
  void Recolor();

  // Refilled in Start; the order decides which icons light first, and empty references are
  // skipped.
  std::vector<engine::Ref<engine::Image>> boostIcons;
  int m_NumOfBoosts = 0;
};
