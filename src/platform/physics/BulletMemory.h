#pragma once

#include <cstddef>

namespace engine {

// Bullet's memory. The blocks Bullet frees are kept, by size, and handed out again: the bodies,
// shapes, broadphase proxies, contact manifolds and collision algorithms that come and go with
// every police car, coin and explosion reuse memory instead of going to the heap in each frame.
// The first physics world installs it as Bullet's allocator. Kept blocks are plain malloc
// blocks, so a block freed through another allocator (one installed before or after) stays sound.
class BulletMemory {
 public:
  using AllocateFunction = void* (*)(size_t size);
  using FreeFunction = void (*)(void* memory);

  // Makes Bullet allocate through the kept blocks (once per process; later calls do nothing).
  static void Install();
  // Where blocks come from when none of the size is kept, and where trimmed ones go: malloc and
  // free unless a program (a benchmark counting them) says otherwise; they must be malloc's
  // blocks. Installs too.
  static void SetUpstream(AllocateFunction allocate, FreeFunction release);
  // Blocks taken from upstream since the program started.
  static size_t UpstreamAllocations();
  // Gives the kept blocks back (when the last physics world goes).
  static void Trim();
};

}  // namespace engine
