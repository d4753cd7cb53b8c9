/*
 * Collects scripted input between frames and hands it out once a frame: key and pad changes run
 * inside pollEvents(), while pointer calls edit one entry per id that pointers() reports and
 * clears of its one-frame edges.
 */
#include "engine/app/platform.h"

#include "engine/input/input.h"

namespace lw {

void HeadlessPlatform::pollEvents() {
  Input::beginFrame();
  // Taken out before it runs, so a change that scripts another queues it for the next frame.
  auto changes = std::move(scriptedInput_);
  scriptedInput_.clear();
  for (auto& change : changes) change();
}

std::vector<PointerSample> HeadlessPlatform::pointers() {
  std::vector<PointerSample> out;
  for (auto it = scripted_.begin(); it != scripted_.end();) {
    Scripted& s = it->second;
    out.push_back({it->first, s.position, s.wentDown, s.held || s.wentUp, s.wentUp});
    s.wentDown = false;
    if (s.wentUp) {
      it = scripted_.erase(it);
      continue;
    }
    ++it;
  }
  return out;
}

void HeadlessPlatform::pointerDown(int id, vec2 p) { scripted_[id] = {p, true, true, false}; }

void HeadlessPlatform::pointerMove(int id, vec2 p) {
  auto it = scripted_.find(id);
  if (it != scripted_.end()) it->second.position = p;
}

void HeadlessPlatform::pointerUp(int id) {
  auto it = scripted_.find(id);
  if (it == scripted_.end()) return;
  it->second.held = false;
  it->second.wentUp = true;
}

}  // namespace lw
