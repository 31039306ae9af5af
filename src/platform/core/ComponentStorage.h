#pragma once

#include <typeinfo>

namespace engine {

// The memory of one component of a class, kept with no live component in it while a pooled
// copy waits to be taken again (see Engine::SetPooled).
struct ComponentStorage {
  void* memory = nullptr;
  const std::type_info* type = nullptr;
  void (*free)(void*) = nullptr;
};

}  // namespace engine
