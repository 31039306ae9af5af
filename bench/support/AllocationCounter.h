#pragma once

#include <cstddef>

// Counts every heap allocation of the benchmark program (a replaced global operator new), so
// that a benchmark can show that its steady state allocates nothing.
namespace bench {
size_t AllocationCount();
}
