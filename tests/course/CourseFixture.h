#pragma once

#include "../car/CarFixture.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "course/ObjectManager.h"
#include "course/RunThrough.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/Collider.h"

// The course's builder on a "Spawner" object with the shipped gate and coin prefabs, its
// reference point, and the player's car (top speed 21) standing at the origin.
class CourseTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    content::RegisterComponentTypes();
    content::SoundClips::Get();  // the coin prefab names its clip
    car = FloatingCar();
    car->gameObject().SetTag("Car");
  }

  ObjectManager* Manager(engine::Vec3 reference = engine::Vec3(0.0f), float yaw = 0.0f) {
    engine::GameObject* spawner = engine::GameObject::Create("Spawner");
    spawner->SetTag("Spawner");
    engine::GameObject* point = engine::GameObject::Create("Reference", spawner);
    point->transform().SetPositionAndRotation(reference, engine::Euler(0, yaw, 0));
    auto* manager = spawner->AddComponent<ObjectManager>();
    manager->spawnReference = point;
    manager->runThroughTemplate = engine::Prefabs::Load("Course/RunThrough");
    manager->CoinTemplate = engine::Prefabs::Load("Pickups/Coin");
    return manager;
  }

  RunThrough* Gate(const engine::Ref<engine::GameObject>& gate) const {
    return gate ? gate->GetComponent<RunThrough>() : nullptr;
  }

  // The car drives into the gate's trigger at `fraction` of its top speed, along the gate's
  // arrows (or against them).
  void DriveThrough(RunThrough* gate, float fraction, bool along = true) {
    const engine::Vec3 forward = gate->transform().forward();
    car->rigidbody()->SetVelocity(forward * (along ? 21.0f : -21.0f) * fraction);
    gate->OnTriggerEnter(*car->GetComponent<engine::Collider>());
  }

  CarMovement* car = nullptr;
};
