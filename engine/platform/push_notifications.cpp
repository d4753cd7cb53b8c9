/*
 * Remembers that start() was called and logs the id once; repeated calls return before the log
 * line.
 */
#include "engine/platform/push_notifications.h"

#include "engine/core/log.h"

namespace lw {

void DesktopPushNotifications::start(const std::string& applicationId) {
  if (started_) return;
  started_ = true;
  Log::line("Push notifications: the desktop has none; application id " + applicationId + " is kept for phone builds");
}

}  // namespace lw
