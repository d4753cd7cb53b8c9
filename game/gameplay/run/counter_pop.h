#pragma once
// The close-overtake counter's pop: the element grows each time it is shown again (the
// highway map re-shows it at every close overtake) and eases back to its own size.
#include "engine/core/component.h"

namespace laneway {

class CounterPop : public lw::Behaviour<CounterPop> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::UI; }
  float popScale = 1.25f;  // size at the pop's start, times the element's own
  float seconds = 0.3f;    // s of unscaled time back to its own size

  void onEnable() override;
  void update() override;

 private:
  float left_ = 0;  // s of the pop still to run
};

}  // namespace laneway
