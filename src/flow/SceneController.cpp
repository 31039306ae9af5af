/*
 * Moves on to the game scene once two events have both arrived, in either order. Each handler sets
 * its own flag and then tests the other's, so the first event only leaves its mark and the second
 * one loads.
 */
#include "flow/SceneController.h"

#include "data/DataManager.h"
#include "flow/VideoScript.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

void SceneController::DescribeFields(engine::FieldTable& fields) {
  fields.Add("dataLoaded", &SceneController::dataLoaded);
  fields.Add("videoDonePlaying", &SceneController::videoDonePlaying);
}

void SceneController::LoadScene(const std::string& scene) {
  engine::Engine::Current().LoadScene(scene);
}

void SceneController::OnEnable() {
  Listen(DataManager::OnDataLoaded, &SceneController::OnDataLoaded);
  Listen(VideoScript::OnVideoFinished, &SceneController::OnVideoFinished);
}

void SceneController::OnVideoFinished() {
  videoDonePlaying = true;
  // If the video ends first, dataLoaded is still false and the load is left to OnDataLoaded.
  if (dataLoaded) LoadScene(kGameScene);
}

void SceneController::OnDataLoaded() {
  dataLoaded = true;
  if (videoDonePlaying) LoadScene(kGameScene);
}
