/*
 * Keeps one process-wide quality level, medium until set, shared by all callers.
 */
#include "engine/render/quality.h"

#include <algorithm>

namespace lw {
namespace {
int& level() {
  static int l = QualityLevel::kMedium;
  return l;
}
}  // namespace

int QualityLevel::current() { return level(); }
// A level of 0 is stored as 1, and 7 as 3.
void QualityLevel::set(int l, bool /*applyExpensiveChanges*/) { level() = std::clamp(l, kLow, kHigh); }

}  // namespace lw
