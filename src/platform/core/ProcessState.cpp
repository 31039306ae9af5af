#include "platform/core/ProcessState.h"

#include <vector>

namespace engine {

namespace {
// Filled during static initialisation, from many files: a function-local static is ready
// whichever registers first.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

ProcessState::Reset::Reset(void (*reset)()) { Resets().push_back(reset); }

void ProcessState::ResetAll() {
  for (void (*reset)() : Resets()) reset();
}

size_t ProcessState::ResetCount() { return Resets().size(); }

}  // namespace engine
