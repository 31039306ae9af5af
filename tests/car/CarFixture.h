#pragma once

#include "EngineFixture.h"
#include "car/CarMovement.h"
#include "car/EngineProperty.h"
#include "car/SteeringProperty.h"
#include "car/TiresProperty.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

// A bare car body (rigid body, box collider, movement) with round-number driving values:
// power 30000 (slipping 15000), top speed 21, steering step 10, yaw limit 150, friction 1
// (slipping 0.5).
class CarTest : public EngineTest {
 protected:
  EngineProperty engineProps{"E", 0.4f, 0.2f, 0.6f};
  SteeringProperty steeringProps{"S", 0.2f, 0.75f};
  TiresProperty tiresProps{"T", 1.0f, 0.5f};

  // Floating: no gravity, no ground, so a set velocity stays as it is.
  CarMovement* FloatingCar(const engine::Vec3& position = engine::Vec3(0.0f)) {
    engine::GameObject* car = engine::GameObject::Create("TestCar");
    car->transform().SetPosition(position);
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1000.0f);
    body->SetUseGravity(false);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                         engine::RigidbodyConstraints::FreezeRotationZ);
    car->AddComponent<engine::BoxCollider>(engine::Vec3(1.9f, 1.1f, 4.4f),
                                           engine::Vec3(0.0f, 0.55f, 0.0f));
    return car->AddComponent<CarMovement>(engineProps, tiresProps, steeringProps, 10.0f);
  }

  // Heading about the vertical axis in degrees, clockwise from +Z, in (-180, 180].
  static float Yaw(const engine::GameObject& object) {
    const engine::Vec3 f = object.transform().forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
  }
};
