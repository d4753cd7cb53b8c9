#pragma once
// The engine's quality level, 1 (Low), 2 (Medium, the default) or 3 (High). Game code sets it
// (it works headless too); the renderer applies it from the next frame it draws.
namespace lw {

class QualityLevel {
 public:
  static int current();
  /// Clamps to 1..3. The renderer rebuilds its targets at the next frame either way; the flag
  /// is kept for callers that distinguish cheap and expensive changes.
  static void set(int level, bool applyExpensiveChanges = true);
  static constexpr int kLow = 1, kMedium = 2, kHigh = 3;
};

}  // namespace lw
