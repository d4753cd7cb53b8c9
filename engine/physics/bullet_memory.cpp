#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

#include "engine/core/sanitizer.h"

namespace lw::detail {
namespace {

// Collision pairs begin and end whenever a car's bounds meet or leave a static cell: Bullet
// makes a pair algorithm with its small tables each time, and frees them again. Freed blocks
// are kept on a list per size, so a run that goes on as it was takes nothing from the heap.
// Sizes are rounded up to a power of two; larger blocks than the biggest class go to the heap.
constexpr std::size_t kSmallestClassBytes = 16;
constexpr int kClasses = 13;  // 16 B ... 64 KB
constexpr std::size_t kHeapBlock = ~std::size_t(0);

// Put before every block: which list it returns to. Its 16 bytes keep the block as aligned
// as the heap's own.
struct alignas(16) Header {
  std::size_t sizeClass;
  Header* next;  // while on a free list
};

struct KeptBlocks {
  std::mutex lock;
  std::array<Header*, kClasses> free{};
};

KeptBlocks& kept() {
  static KeptBlocks* blocks = new KeptBlocks;  // never destroyed: Bullet may free at exit
  return *blocks;
}

std::size_t classOf(std::size_t size) {
  std::size_t bytes = kSmallestClassBytes;
  for (std::size_t c = 0; c < kClasses; ++c, bytes *= 2)
    if (size <= bytes) return c;
  return kHeapBlock;
}

void* allocate(std::size_t size) {
  const std::size_t c = classOf(size);
  Header* h = nullptr;
  if (c != kHeapBlock) {
    KeptBlocks& k = kept();
    std::lock_guard guard(k.lock);
    if ((h = k.free[c])) k.free[c] = h->next;
  }
  if (!h) {
    const std::size_t bytes = c == kHeapBlock ? size : kSmallestClassBytes << c;
    h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
    if (!h) return nullptr;
  }
  h->sizeClass = c;
  return h + 1;
}

void release(void* block) {
  if (!block) return;
  Header* h = static_cast<Header*>(block) - 1;
  if (h->sizeClass == kHeapBlock) {
    std::free(h);
    return;
  }
  KeptBlocks& k = kept();
  std::lock_guard guard(k.lock);
  h->next = k.free[h->sizeClass];
  k.free[h->sizeClass] = h;
}

}  // namespace

void useKeptBulletBlocks() {
  // Under the address sanitizer Bullet keeps the plain heap, so a block used after its
  // release is still caught.
  if constexpr (kAddressSanitized) return;
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(allocate, release); });
}

}  // namespace lw::detail
