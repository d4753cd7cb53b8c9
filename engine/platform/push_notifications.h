#pragma once
// Push notifications: started once at start-up with the application's identifier. A phone
// build plugs in its notification service; the desktop has none and only says so, once.
#include <string>

#include "engine/platform/service_slot.h"

namespace lw {

class PushNotifications {
 public:
  virtual ~PushNotifications() = default;
  /// Starts the service for `applicationId` (a 36-character GUID); later calls do nothing.
  virtual void start(const std::string& applicationId) = 0;
  virtual bool started() const = 0;
};

/// The desktop: no notification service; start() writes one log line and nothing else.
class DesktopPushNotifications : public PushNotifications {
 public:
  void start(const std::string& applicationId) override;
  bool started() const override { return started_; }

 private:
  bool started_ = false;
};

/// No service at all (tests, and before the composition root installs one).
class AbsentPushNotifications : public PushNotifications {
 public:
  void start(const std::string&) override {}
  bool started() const override { return false; }
};

using PushService = ServiceSlot<PushNotifications, AbsentPushNotifications>;

}  // namespace lw
