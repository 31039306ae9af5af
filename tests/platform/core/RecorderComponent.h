/*
 * Gives tests a component whose callbacks can be checked by order and by number. Recorders that
 * are given the same journal append to one list, so the order of callbacks across objects can be
 * read from it.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"

// Writes every lifecycle callback it receives, as "name:Callback", into a shared journal.
class Recorder : public engine::ComponentOf<Recorder> {
 public:
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string label = "")
      : journal(journal), label(std::move(label)) {}

  // Borrowed, so it must outlive the component, OnDestroy included. With null nothing is written,
  // but the counters below still run.
  std::vector<std::string>* journal;
  std::string label;
  int fixedUpdates = 0;
  int updates = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixedUpdates;
    Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};
