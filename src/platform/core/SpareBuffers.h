#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// The buffers of components that went, kept for the next component of the same kind: police
// cars, their effects and their loot come and go by the hundred, and each would otherwise grow
// its lists from nothing on the heap. Only the room is kept: a buffer taken is empty. For the
// game's thread only.
template <typename T>
class SpareBuffers {
 public:
  // Keeps the room of `buffer`, which is left empty with none.
  static void Give(std::vector<T>& buffer) {
    if (buffer.capacity() == 0) return;
    buffer.clear();
    Kept().push_back(std::move(buffer));
    buffer = {};
  }

  // Gives an empty `buffer` without room a kept one with room for `atLeast` items, if there is
  // one (the most recently kept first).
  static void Take(std::vector<T>& buffer, size_t atLeast = 1) {
    if (buffer.capacity() >= atLeast || !buffer.empty()) return;
    std::vector<std::vector<T>>& kept = Kept();
    for (size_t i = kept.size(); i-- > 0;) {
      if (kept[i].capacity() < atLeast) continue;
      buffer.swap(kept[i]);
      kept[i].swap(kept.back());
      kept.pop_back();
      return;
    }
  }

 private:
  // Never freed: components may go while the program ends.
  static std::vector<std::vector<T>>& Kept() {
    static auto* kept = new std::vector<std::vector<T>>;
    return *kept;
  }
};

// Whole objects that went, kept for the next user of the kind, held by `Holder` (a unique or
// shared pointer). The giver decides what may be kept (nothing else still holding it); the
// taker gives it every value anew. For the game's thread only.
template <typename Holder>
class SpareObjects {
 public:
  static void Give(Holder object) {
    if (object) Kept().push_back(std::move(object));
  }

  // The most recently kept object, or an empty holder when there is none.
  static Holder Take() {
    std::vector<Holder>& kept = Kept();
    if (kept.empty()) return Holder();
    Holder object = std::move(kept.back());
    kept.pop_back();
    return object;
  }

 private:
  // Never freed, as above.
  static std::vector<Holder>& Kept() {
    static auto* kept = new std::vector<Holder>;
    return *kept;
  }
};

}  // namespace engine
