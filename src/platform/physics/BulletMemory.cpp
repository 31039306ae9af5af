#include "platform/physics/BulletMemory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/FreeLists.h"

namespace engine {

namespace {
// Size classes double from 16 bytes to 64 KiB; bigger blocks (the pair cache's tables, which
// grow rarely) go straight to upstream.
constexpr size_t kSmallest = 16;
constexpr int kClasses = 13;

struct Kept {
  FreeLists<kClasses> blocks;
  std::mutex mutex;  // guards the upstream functions and the installation
  std::atomic<size_t> upstreamAllocations{0};
  BulletMemory::AllocateFunction allocate = [](size_t size) { return std::malloc(size); };
  BulletMemory::FreeFunction release = [](void* memory) { std::free(memory); };
  bool installed = false;
};
constinit Kept g_kept;

// The smallest class that holds `size` bytes (kClasses: none does).
int ClassFor(size_t size) {
  int k = 0;
  for (size_t capacity = kSmallest; capacity < size && k < kClasses; capacity <<= 1) ++k;
  return k;
}

// The largest class a block of `usable` bytes holds (-1: none).
int ClassHeldBy(size_t usable) {
  int k = -1;
  for (size_t capacity = kSmallest; capacity <= usable && k + 1 < kClasses; capacity <<= 1) ++k;
  return k;
}

void* Allocate(size_t size) {
  const int k = ClassFor(size);
  if (k < kClasses)
    if (void* block = g_kept.blocks.Take(k)) return block;
  g_kept.upstreamAllocations.fetch_add(1, std::memory_order_relaxed);
  return g_kept.allocate(k < kClasses ? kSmallest << k : size);
}

void Release(void* memory) {
  if (!memory) return;
  // The block's own size says where it goes: blocks made before Install fit a class too.
  const size_t usable = malloc_usable_size(memory);
  const int k = ClassHeldBy(usable);
  if (k < 0 || usable >= (kSmallest << kClasses)) {
    g_kept.release(memory);
    return;
  }
  g_kept.blocks.Keep(k, memory);
}
}  // namespace

void BulletMemory::Install() {
  const std::lock_guard lock(g_kept.mutex);
  if (g_kept.installed) return;
  g_kept.installed = true;
  btAlignedAllocSetCustom(&Allocate, &Release);
}

void BulletMemory::SetUpstream(AllocateFunction allocate, FreeFunction release) {
  {
    const std::lock_guard lock(g_kept.mutex);
    g_kept.allocate = allocate;
    g_kept.release = release;
  }
  Install();
}

size_t BulletMemory::UpstreamAllocations() {
  return g_kept.upstreamAllocations.load(std::memory_order_relaxed);
}

void BulletMemory::Trim() {
  g_kept.blocks.Drain([](void* block) { g_kept.release(block); });
}

}  // namespace engine
