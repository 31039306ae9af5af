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
  DataManager::OnDataLoaded.Add(this, &SceneController::OnDataLoaded);
  VideoScript::OnVideoFinished.Add(this, &SceneController::OnVideoFinished);
}

void SceneController::OnDisable() {
  DataManager::OnDataLoaded.Remove(this, &SceneController::OnDataLoaded);
  VideoScript::OnVideoFinished.Remove(this, &SceneController::OnVideoFinished);
}

void SceneController::OnVideoFinished() {
  videoDonePlaying = true;
  if (dataLoaded) LoadScene(kGameScene);
}

void SceneController::OnDataLoaded() {
  dataLoaded = true;
  if (videoDonePlaying) LoadScene(kGameScene);
}
