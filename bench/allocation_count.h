#pragma once
// Counts every heap allocation of the benchmark program that includes this header (include it
// in exactly one source file of a program). The count is taken where all of them meet, the C
// allocator: operator new (every form) and the libraries written in C or with their own
// allocators (Bullet, SQLite, OpenAL) all end in malloc, calloc, realloc or an aligned form,
// which this header puts in front of glibc's own.
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace bench {
/// Heap allocations made so far by this program.
inline std::atomic<long long> heapAllocations{0};
}  // namespace bench

extern "C" {
// glibc's allocator under its own names.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

inline void countAllocation() { bench::heapAllocations.fetch_add(1, std::memory_order_relaxed); }

void* malloc(std::size_t size) {
  countAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  countAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  countAllocation();  // a resize may move the block: it counts as an allocation
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
