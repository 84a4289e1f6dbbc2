// The process-wide token counter of the ad callbacks and their error reporting.
#include "platform/ads/delegate.h"

#include "platform/engine/base/log.h"

namespace ads::detail {

DelegateToken nextDelegateToken() {
  static DelegateToken next = 0;
  return ++next;
}

void reportHandlerError(const char* what) { engine::logError(std::string("ad callback handler: ") + what); }

}  // namespace ads::detail
