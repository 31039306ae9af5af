#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace engine {

// Freed blocks kept by size class for the next allocation of that class, so a pool of memory
// that churns every frame stops reaching the heap once it has grown. The caller picks the
// classes; a block kept here must be at least a pointer wide. The lock keeps a stray thread safe:
// the users run on the game's thread.
template <size_t Classes>
class FreeLists {
 public:
  // A kept block of class `k`, or nullptr when there is none.
  void* Take(size_t k) {
    const std::lock_guard lock(m_mutex);
    Block* block = m_heads[k];
    if (block) m_heads[k] = block->next;
    return block;
  }

  void Keep(size_t k, void* memory) {
    const std::lock_guard lock(m_mutex);
    auto* block = static_cast<Block*>(memory);
    block->next = m_heads[k];
    m_heads[k] = block;
  }

  // Hands every kept block to `release`.
  template <class Release>
  void Drain(Release release) {
    const std::lock_guard lock(m_mutex);
    for (Block*& head : m_heads)
      while (Block* block = head) {
        head = block->next;
        release(block);
      }
  }

 private:
  struct Block {
    Block* next;
  };
  std::mutex m_mutex;
  std::array<Block*, Classes> m_heads{};
};

}  // namespace engine
