/*
 * Implements the component operations that need the engine or the field table: copying, enabling
 * and routines. Routines are started in this component's name, which is how StopAllRoutines can
 * end them together.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

namespace engine {

// The owner, lifecycle flags and bindings keep their defaults, so a copy starts unattached and
// listens to nothing.
Component::Component(const Component& other)
    : Object(other), m_callbacks(other.m_callbacks), m_enabled(other.m_enabled) {}
Component::~Component() = default;

void Component::CopyInto(Component& copy) const {
  copy.m_callbacks = m_callbacks;
  copy.m_enabled = m_enabled;
  Fields().CopyAll(*this, copy);
}

void Component::KeepBuffers() { Fields().KeepBuffers(*this); }

const FieldTable& Component::TableOf(void (*collect)(FieldTable&)) {
  // Never freed: tables live as long as the classes they describe.
  auto* table = new FieldTable;
  collect(*table);
  return *table;
}

Transform& Component::transform() const { return m_gameObject->transform(); }

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Unattached or on an inactive object, only the flag changes; activating the object settles the
  // stored state later.
  if (!m_gameObject || !m_gameObject->activeInHierarchy()) return;
  // Updated before the engine call, so code run by it sees the new state.
  m_activeAndEnabled = enabled;
  if (enabled) {
    Engine::Current().Activate(*this);
  } else {
    Engine::Current().Deactivate(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Current().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { Engine::Current().StopRoutine(handle); }
void Component::StopAllRoutines() { Engine::Current().StopRoutines(*this); }

}  // namespace engine
