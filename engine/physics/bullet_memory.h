#pragma once
// Bullet's memory: blocks Bullet frees are kept, by size, for its next allocations.

namespace lw::detail {

/// Puts the kept blocks in front of Bullet's allocator, once for the program; call it before
/// Bullet allocates anything (the physics scene does, ahead of its Bullet members).
void useKeptBulletBlocks();

}  // namespace lw::detail
