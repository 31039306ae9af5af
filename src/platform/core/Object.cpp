#include "platform/core/Object.h"

namespace engine {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;
  size_t live = 0;
  uint64_t created = 0;
};
SlotTable& Table() {
  static SlotTable table;
  return table;
}

void Acquire(Object* object, uint32_t& index, uint32_t& generation) {
  SlotTable& t = Table();
  if (t.freeList.empty()) {
    t.slots.push_back({});
    index = static_cast<uint32_t>(t.slots.size() - 1);
  } else {
    index = t.freeList.back();
    t.freeList.pop_back();
  }
  t.slots[index].object = object;
  generation = t.slots[index].generation;
  ++t.live;
  ++t.created;
}
}  // namespace

Object::Object() { Acquire(this, m_slot, m_generation); }
Object::Object(const Object&) { Acquire(this, m_slot, m_generation); }

Object::~Object() {
  SlotTable& t = Table();
  Slot& slot = t.slots[m_slot];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  t.freeList.push_back(m_slot);
  --t.live;
}

Object* Object::Resolve(uint32_t index, uint32_t generation) {
  const SlotTable& t = Table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[index];
  return slot.generation == generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

uint64_t Object::CreatedCount() { return Table().created; }

}  // namespace engine
