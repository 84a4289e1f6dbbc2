// What the ad SDK's calls take and its callbacks carry: ad kinds, banner placement, privacy
// statuses, errors, ad events and reward records.
#pragma once

#include <string>
#include <string_view>

namespace ads {

enum class AdKind { Banner, Interstitial, VideoInterstitial, RewardedVideo };
inline constexpr int kAdKindCount = 4;

// "banner", "interstitial", "video interstitial", "rewarded video".
std::string_view adKindName(AdKind kind);

enum class BannerPosition { Top, Bottom };

// The SDK's standard banner (320 x 50 device units on a phone).
enum class BannerSize { Standard };

// A privacy or consent answer the app may not have yet.
enum class TriState { Unknown, Yes, No };

std::string_view triStateName(TriState state);  // "unknown", "yes", "no"

// Codes the local network reports; other SDKs may use their own.
enum class AdErrorCode {
  None = 0,
  NotInitialised = 1,
  ConfigurationFailed = 2,
  NoFill = 3,
  NotReady = 4,
  AlreadyShowing = 5,
};

struct AdError {
  AdErrorCode code = AdErrorCode::None;
  std::string message;  // empty when there is no error
  bool isError() const { return code != AdErrorCode::None; }
};

struct AdEvent {
  AdKind kind = AdKind::Banner;
  std::string message;
  std::string tag;  // the placement tag the call passed
  AdError error;

  bool isBannerEvent() const { return kind == AdKind::Banner; }
  bool isInterstitialEvent() const { return kind == AdKind::Interstitial; }
  bool isVideoInterstitialEvent() const { return kind == AdKind::VideoInterstitial; }
  bool isRewardedVideoEvent() const { return kind == AdKind::RewardedVideo; }
};

// The outcome of one rewarded video.
struct RewardRecord {
  std::string eventId;
  std::string rewardName;
  int amount = 0;
  std::string location;
  std::string tag;
  bool isRewardValid = false;  // false when the video was not watched to the end
  std::string json;            // the whole record as the SDK sent it
};

}  // namespace ads
