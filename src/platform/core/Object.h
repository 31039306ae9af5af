#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Base of everything a weak handle can point at (objects and components). Each live Object owns
// a slot in a process-wide table; the slot's generation changes when the Object goes, so handles
// to it read as missing from then on.
class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint32_t slotIndex() const { return m_slot; }
  uint32_t slotGeneration() const { return m_generation; }
  // Gives this object a new identity: handles taken before read as missing from now on, as
  // they would if it had gone (a copy kept in a pool for reuse).
  void Reissue();

  // Inline: every handle read in every frame comes through here.
  static Object* Resolve(uint32_t index, uint32_t generation) {
    if (index >= s_table.slots.size()) return nullptr;
    const Slot& slot = s_table.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
  }
  static size_t LiveCount() { return s_table.live; }
  // Objects made since the program started (a frame that makes none spawns nothing).
  static uint64_t CreatedCount() { return s_table.created; }

 private:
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
  static SlotTable s_table;
  void Acquire();
  void Release();

  uint32_t m_slot;
  uint32_t m_generation;
};

// Constant-initialised, so objects made before main find it ready.
inline constinit Object::SlotTable Object::s_table{};

// A weak handle: an index and a generation. Reads as missing (null) once the target is gone.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): as a null pointer does
  Ref(T* target) {        // NOLINT(google-explicit-constructor): a handle stands in for a pointer
    if (target) {
      m_index = target->slotIndex();
      m_generation = target->slotGeneration();
    }
  }

  T* Get() const {
    if (m_generation == 0) return nullptr;
    return static_cast<T*>(Object::Resolve(m_index, m_generation));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const {
    return m_index == o.m_index && m_generation == o.m_generation;
  }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { m_generation = 0; }

 private:
  uint32_t m_index = 0;
  uint32_t m_generation = 0;  // 0: empty; live generations start at 1
};

// Maps objects of a template to their copies while a copy is made; components rewrite their
// references to objects inside the template through it. A flat list, sorted on first look-up:
// one kept between copies allocates nothing once it has reached its size.
class RefRemap {
 public:
  void Add(const Object* original, Object* copy) {
    m_pairs.emplace_back(original, copy);
    m_sorted = false;
  }
  void Clear() {
    m_pairs.clear();
    m_sorted = true;
  }
  Object* Find(const Object* original) const {
    if (!original) return nullptr;
    if (!m_sorted) {
      std::sort(m_pairs.begin(), m_pairs.end(),
                [](const Pair& a, const Pair& b) { return a.first < b.first; });
      m_sorted = true;
    }
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), original,
                               [](const Pair& p, const Object* o) { return p.first < o; });
    return it != m_pairs.end() && it->first == original ? it->second : nullptr;
  }
  template <typename T>
  void operator()(Ref<T>& ref) const {
    if (Object* copy = Find(ref.Get())) ref = static_cast<T*>(copy);
  }
  template <typename T>
  void operator()(T*& pointer) const {
    if (Object* copy = Find(pointer)) pointer = static_cast<T*>(copy);
  }
  template <typename T>
  void operator()(std::vector<T>& list) const {
    for (auto& item : list) (*this)(item);
  }

 private:
  using Pair = std::pair<const Object*, Object*>;
  mutable std::vector<Pair> m_pairs;
  mutable bool m_sorted = true;
};

}  // namespace engine
