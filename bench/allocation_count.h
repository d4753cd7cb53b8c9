#pragma once
// Counts every heap allocation of the benchmark program that includes this header (include it
// in exactly one source file of a program: it replaces the global operator new and delete).
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
/// Heap allocations made so far by this program.
inline std::atomic<long long> heapAllocations{0};
}  // namespace bench

// GCC cannot see that these deletes pair with the malloc of the news above them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  bench::heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
