// Names of the ad kinds and privacy statuses, for logs and call journals.
#include "platform/ads/ad_types.h"

namespace ads {

std::string_view adKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::VideoInterstitial:
      return "video interstitial";
    case AdKind::RewardedVideo:
      return "rewarded video";
  }
  return "unknown";
}

std::string_view triStateName(TriState state) {
  switch (state) {
    case TriState::Unknown:
      return "unknown";
    case TriState::Yes:
      return "yes";
    case TriState::No:
      return "no";
  }
  return "unknown";
}

}  // namespace ads
