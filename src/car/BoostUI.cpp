/*
 * Colours a row of icons from a boost count that starts at 3 and is replaced by each onBoostUpdate
 * event.
 */
#include "car/BoostUI.h"

#include "car/CarMovement.h"
#include "platform/core/FieldTable.h"
#include "platform/ui/Image.h"

void BoostUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("AvailableColor", &BoostUI::AvailableColor);
  fields.Add("UnavailableColor", &BoostUI::UnavailableColor);
  fields.Add("boostIcons", &BoostUI::boostIcons);
}

void BoostUI::Start() {
  m_NumOfBoosts = 3;
  ListenUntilDestroyed(CarMovement::onBoostUpdate, &BoostUI::OnBoostUpdate);
  // The child images replace whatever the list held before.
  boostIcons.clear();
  for (engine::Image* icon : GetComponentsInChildren<engine::Image>()) boostIcons.push_back(icon);
  Recolor();
}

void BoostUI::OnBoostUpdate(int boosts) {
  m_NumOfBoosts = boosts;
  Recolor();
}

void BoostUI::Recolor() {
  // With a count of 2 and three icons, indices 0 and 1 show as available and 2 as unavailable.
  for (size_t i = 0; i < boostIcons.size(); ++i)
    if (engine::Image* icon = boostIcons[i].Get())
      icon->color = static_cast<int>(i) < m_NumOfBoosts ? AvailableColor : UnavailableColor;
}
