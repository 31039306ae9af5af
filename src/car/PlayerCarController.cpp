/*
 * Turns touches into steering calls on the car's CarMovement and times the two-finger gesture.
 * Start has to run before Steer: with screenWidth still 0, a touch on the left would count as
 * right.
 */
#include "car/PlayerCarController.h"

#include "car/CarMovement.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

void PlayerCarController::DescribeFields(engine::FieldTable& fields) {
  fields.Add("rgb", &PlayerCarController::rgb);
  fields.Add("screenWidth", &PlayerCarController::screenWidth);
  fields.Add("screenHeight", &PlayerCarController::screenHeight);
  fields.Add("timeHeldThresholdForBoost", &PlayerCarController::timeHeldThresholdForBoost);
  fields.Add("timeHeldDown", &PlayerCarController::timeHeldDown);
}

void PlayerCarController::Start() {
  Init();
  rgb = GetComponent<engine::Rigidbody>();
  screenWidth = engine::Input::screenWidth();
  screenHeight = engine::Input::screenHeight();
}

void PlayerCarController::Steer() {
  const int fingers = engine::Input::touchCount();
  if (fingers > 1) {
    // Two fingers: the fire gesture is being timed, and the car gets no steering call.
    timeHeldDown += engine::Time::deltaTime;
    return;
  }
  // Judged on the first frame with fewer than two fingers: at the default threshold, 0.1 s fires
  // and 0.2 s does not. The test against 0 keeps ordinary one-finger frames from firing.
  if (timeHeldDown > 0.0f && timeHeldDown <= timeHeldThresholdForBoost)
    onFireSpecialAbility.Raise();
  // Cleared whether or not it fired, so separate gestures do not add up.
  timeHeldDown = 0.0f;

  CarMovement* movement = m_Car.Get();
  if (!movement) return;
  if (fingers == 0) {
    movement->DeAccelRotation();
    return;
  }
  const bool leftHalf = engine::Input::GetTouch(0).position.x < static_cast<float>(screenWidth / 2);
  movement->TurnRight(leftHalf ? -1 : 1);
}
