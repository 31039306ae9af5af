/*
 * Replaces the global operator new and delete with versions over malloc and free, and counts the
 * calls to new in one atomic counter. While tracing is on, the same hook also files the call stack
 * in a hash table of fixed size. Turning tracing on clears that table, and turning it off keeps it
 * for printing. The order of use is therefore: trace on, run the code, trace off, print.
 */
#include "support/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<size_t> g_allocations{0};

// The stacks seen while tracing, in a fixed table: recording one must not allocate itself.
constexpr int kDepth = 14;
constexpr size_t kSites = 1 << 14;
struct Site {
  uint64_t hash = 0;
  size_t count = 0;
  int depth = 0;
  std::array<void*, kDepth> frames{};
};
std::array<Site, kSites> g_sites;
std::atomic<bool> g_tracing{false};
// backtrace may itself allocate and enter the hook again on this thread; the flag makes that inner
// call return at once.
thread_local bool t_recording = false;

void RecordSite() {
  if (!g_tracing.load(std::memory_order_relaxed) || t_recording) return;
  t_recording = true;
  std::array<void*, kDepth + 2> frames{};
  const int got = backtrace(frames.data(), static_cast<int>(frames.size()));
  // The first two are this function and its caller, the allocation hook.
  const int depth = std::max(0, got - 2);
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i)
    hash = (hash ^ reinterpret_cast<uintptr_t>(frames[i + 2])) * 1099511628211ull;
  // Zero marks a free slot, so the hash of a stack is forced to be odd: 6 becomes 7.
  hash |= 1;
  // Linear probing, wrapping from slot 16383 to 0. A newly claimed slot goes on to the match below
  // and is counted there; when other stacks fill the table, a new one is dropped.
  for (size_t k = hash % kSites, probes = 0; probes < kSites; k = (k + 1) % kSites, ++probes) {
    Site& site = g_sites[k];
    if (site.hash == 0) {
      site.hash = hash;
      site.depth = depth;
      std::copy(frames.begin() + 2, frames.begin() + 2 + depth, site.frames.begin());
    }
    if (site.hash == hash) {
      ++site.count;
      break;
    }
  }
  t_recording = false;
}
}  // namespace

size_t bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void bench::TraceAllocationSites(bool on) {
  if (on) {
    // The first backtrace loads the unwinder, which allocates: done before counting starts.
    std::array<void*, 2> warm{};
    backtrace(warm.data(), 2);
    g_sites.fill(Site{});
  }
  g_tracing.store(on, std::memory_order_relaxed);
}

// Adds to the stack table only; AllocationCount() stays as it is.
void bench::NoteAllocationSite() { RecordSite(); }

void bench::PrintAllocationSites(size_t top) {
  // Growing this vector goes through operator new as well, so tracing should be off by now.
  std::vector<const Site*> sites;
  for (const Site& site : g_sites)
    if (site.count > 0) sites.push_back(&site);
  std::sort(sites.begin(), sites.end(),
            [](const Site* a, const Site* b) { return a->count > b->count; });
  if (sites.size() > top) sites.resize(top);
  for (const Site* site : sites) {
    std::fprintf(stderr, "site %zu", site->count);
    for (int i = 0; i < site->depth; ++i) {
      Dl_info info{};
      if (dladdr(site->frames[i], &info) && info.dli_fname) {
        const auto offset = reinterpret_cast<uintptr_t>(site->frames[i]) -
                            reinterpret_cast<uintptr_t>(info.dli_fbase);
        // A frame holds the return address, just past the call. One less lies inside the call, so
        // offset 0x1240 prints as 0x123f.
        std::fprintf(stderr, " %s+0x%zx", info.dli_fname, static_cast<size_t>(offset - 1));
      }
    }
    std::fprintf(stderr, "\n");
  }
}

void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  RecordSite();
  // malloc(0) may return null, which would be taken for a failure here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single form, so an array is counted once.
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
