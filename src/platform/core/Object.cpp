/*
 * Gives each object a slot in the shared table and moves the slot's generation on at release, so
 * old handles stop resolving; the slot freed last is reused first.
 */
#include "platform/core/Object.h"

namespace engine {

void Object::Acquire() {
  SlotTable& t = s_table;
  if (t.freeList.empty()) {
    t.slots.push_back({});
    m_slot = static_cast<uint32_t>(t.slots.size() - 1);
  } else {
    m_slot = t.freeList.back();
    t.freeList.pop_back();
  }
  t.slots[m_slot].object = this;
  m_generation = t.slots[m_slot].generation;
  ++t.live;
  ++t.created;
}

Object::Object() { Acquire(); }
Object::Object(const Object&) { Acquire(); }

Object::~Object() { Release(); }

void Object::Release() {
  SlotTable& t = s_table;
  Slot& slot = t.slots[m_slot];
  slot.object = nullptr;
  // Generation 0 marks an empty handle, so a counter that wraps round skips it.
  if (++slot.generation == 0) slot.generation = 1;
  t.freeList.push_back(m_slot);
  --t.live;
}

void Object::Reissue() {
  Release();
  Acquire();
  --s_table.created;  // the same object under a new name: nothing was made
}

}  // namespace engine
