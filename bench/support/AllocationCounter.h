#pragma once

#include <cstddef>

// Counts every heap allocation of the benchmark program (a replaced global operator new), so
// that a benchmark can show that its steady state allocates nothing.
namespace bench {
size_t AllocationCount();

// While tracing, the call stack of every allocation is counted, so that the places a frame
// still allocates from can be listed.
void TraceAllocationSites(bool on);
// Counts an allocation made past operator new (Bullet's own allocator) while tracing.
void NoteAllocationSite();
// The `top` most frequent stacks on stderr: the count, then one "binary+offset" per frame, for
// addr2line.
void PrintAllocationSites(size_t top);
}  // namespace bench
