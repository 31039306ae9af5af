/*
 * Builds small physics scenes and logs what their objects are told about contacts. A test makes a
 * ground and boxes, adds a ContactRecorder to an object of interest and advances the world with
 * Steps. The callbacks append to one list in the order they arrive, and the test then searches
 * that list.
 */
#pragma once

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// Writes down every contact and trigger callback its object receives.
class ContactRecorder : public engine::ComponentOf<ContactRecorder> {
 public:
  struct Entry {
    std::string kind;  // "enter", "stay", "exit", "trigger enter", "trigger exit"
    std::string other;
    // Copied out of the callback's argument, so the points can be read after the callback returns.
    // Trigger entries leave this empty.
    std::vector<engine::ContactPoint> contacts;
    // Not owned, and null for trigger entries.
    engine::Rigidbody* otherBody = nullptr;
  };

  void OnCollisionEnter(const engine::Collision& c) override { Add("enter", c); }
  void OnCollisionStay(const engine::Collision& c) override { Add("stay", c); }
  void OnCollisionExit(const engine::Collision& c) override { Add("exit", c); }
  void OnTriggerEnter(engine::Collider& other) override {
    entries.push_back({"trigger enter", other.gameObject().name(), {}, nullptr});
  }
  void OnTriggerExit(engine::Collider& other) override {
    entries.push_back({"trigger exit", other.gameObject().name(), {}, nullptr});
  }

  // An empty name counts the entries of that kind whatever the other object is.
  int Count(const std::string& kind, const std::string& other = "") const {
    int n = 0;
    for (const Entry& e : entries)
      if (e.kind == kind && (other.empty() || e.other == other)) ++n;
    return n;
  }
  // Returns null if there is no such entry. The pointer leads into the vector, so a later callback
  // that appends may invalidate it.
  const Entry* First(const std::string& kind) const {
    for (const Entry& e : entries)
      if (e.kind == kind) return &e;
    return nullptr;
  }

  std::vector<Entry> entries;

 private:
  void Add(const char* kind, const engine::Collision& c) {
    entries.push_back(
        {kind, c.gameObject->name(), {c.contacts.begin(), c.contacts.end()}, c.rigidbody});
  }
};

// A fresh engine plus helpers that build small scenes: a ground slab with its top at y = 0
// and boxes on it.
class PhysicsTest : public EngineTest {
 protected:
  static constexpr float kStep = 0.02f;

  // Runs whole frames of exactly one physics step each.
  void Steps(int n) { Frames(n, kStep); }

  engine::GameObject* Ground(const std::string& name = "Ground") {
    engine::GameObject* ground = engine::GameObject::Create(name);
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(engine::Vec3(400, 1, 400));
    return ground;
  }

  // The position is the box's centre, so a box of height h stands on the ground at y = h / 2.
  engine::Rigidbody* Box(const std::string& name, const engine::Vec3& position,
                         const engine::Vec3& size = engine::Vec3(1.0f), float mass = 1.0f) {
    engine::GameObject* box = engine::GameObject::Create(name);
    box->transform().SetPosition(position);
    auto* body = box->AddComponent<engine::Rigidbody>();
    body->SetMass(mass);
    box->AddComponent<engine::BoxCollider>(size);
    return body;
  }
};
