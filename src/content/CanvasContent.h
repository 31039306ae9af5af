#pragma once

#include "platform/core/GameObject.h"

class GameController;

namespace content {

// The objects of the widget tree that the game controller switches.
struct CanvasScreens {
  engine::GameObject* mainMenu = nullptr;
  engine::GameObject* gamePlay = nullptr;
  engine::GameObject* updatePopup = nullptr;
  engine::GameObject* profileBar = nullptr;  // hidden while playing
};

// The widget tree under "Canvas", a copy of the prefab UI/Canvas (assets/Prefabs/UI: one prefab
// per screen or window), with the button actions that data cannot say wired in code. The play
// button starts a round. The game controller is handed the screens it switches.
CanvasScreens BuildCanvas(GameController& game);

}  // namespace content
