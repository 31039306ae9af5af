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

// The widget tree under "Canvas": main menu, in-round read-outs, game-over panel, stage panel,
// modal dialog, message toasts and the update popup. The play button starts a round.
CanvasScreens BuildCanvas(GameController& game);

}  // namespace content
