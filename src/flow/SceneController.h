#pragma once

#include <string>

#include "platform/core/Component.h"

// Leaves the boot scene for the game scene once both the intro video has ended and the save
// data has loaded, whichever comes second; and loads scenes for controls and other code.
class SceneController : public engine::ComponentOf<SceneController> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr const char* kGameScene = "Scenes/TestMainScene";

  bool dataLoaded = false;
  bool videoDonePlaying = false;

  // Replaces the current scene with `scene` at the end of this frame.
  static void LoadScene(const std::string& scene);
  void LoadSceneFromBtn(const std::string& scene) { LoadScene(scene); }

  void OnEnable() override;

 private:
  void OnDataLoaded();
  void OnVideoFinished();
};
