#pragma once
// Taking a picture of the screen: the frame last drawn, as 24-bit RGB. The desktop platform
// installs its renderer's capture while it lives; without a renderer (headless) the service is
// absent and the picture is empty.
#include "engine/platform/service_slot.h"
#include "engine/render/capture.h"

namespace lw {

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  /// The whole screen as last drawn; empty when nothing can be captured.
  virtual RgbImage captureScreen() = 0;
};

class AbsentScreenCapture : public ScreenCapture {
 public:
  RgbImage captureScreen() override { return {}; }
};

using ScreenCaptureService = ServiceSlot<ScreenCapture, AbsentScreenCapture>;

}  // namespace lw
