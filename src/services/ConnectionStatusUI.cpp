/*
 * Polls the connection state in every Update and switches two labels to match, so nothing has to
 * notify it.
 */
#include "services/ConnectionStatusUI.h"

#include <cmath>
#include <string>

#include "data/DataManager.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/online/Online.h"

void ConnectionStatusUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("connectingText", &ConnectionStatusUI::connectingText);
  fields.Add("offlineText", &ConnectionStatusUI::offlineText);
}

void ConnectionStatusUI::Update() {
  if (engine::Text* label = connectingText.Get()) {
    const DataManager* data = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
    // Without a data manager or a remote connection the time left counts as 0, which hides the
    // label.
    const float left = data && engine::Online::IsRemote() ? data->SignInSecondsLeft() : 0.0f;
    label->gameObject().SetActive(left > 0.0f);
    // Rounding up keeps a visible label from reading 0: with 0.2 seconds left it still says 1 s.
    if (left > 0.0f)
      label->text = "Connecting\u2026 " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
  }
  if (engine::Text* label = offlineText.Get())
    label->gameObject().SetActive(engine::Online::IsOfflineFallback());
}
