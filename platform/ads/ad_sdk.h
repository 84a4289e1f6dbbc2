// The ad-mediation SDK as the game sees it: the calls it makes and the callbacks it subscribes to.
// Implementations deliver every callback on the main thread, never from inside the call that
// caused it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/delegate.h"

namespace ads {

class AdSdk {
 public:
  AdSdk() = default;
  // Uninstalls itself from the process-wide accessor if it is the installed SDK.
  virtual ~AdSdk();
  AdSdk(const AdSdk&) = delete;
  AdSdk& operator=(const AdSdk&) = delete;

  // Later, one of the two configuration callbacks.
  virtual void initialise() = 0;

  // Loads; readiness is asked later. A banner request is answered by an ad-available (or
  // ad-not-available) callback for the banner.
  virtual void loadInterstitial(const std::string& tag) = 0;
  virtual void loadVideoInterstitial(const std::string& tag) = 0;
  virtual void loadRewardedVideo(const std::string& tag) = 0;
  virtual void requestBanner(BannerSize size, const std::string& tag) = 0;

  // True when an ad of that kind can be shown now.
  virtual bool isBannerReady(const std::string& tag) const = 0;
  virtual bool isInterstitialReady(const std::string& tag) const = 0;
  virtual bool isVideoInterstitialReady(const std::string& tag) const = 0;
  virtual bool isRewardedVideoReady(const std::string& tag) const = 0;

  virtual void showBanner(BannerPosition position, const std::string& tag) = 0;
  virtual void hideBanner(const std::string& tag) = 0;
  virtual void destroyBanner(const std::string& tag) = 0;
  virtual void showInterstitial(const std::string& tag) = 0;
  virtual void showVideoInterstitial(const std::string& tag) = 0;
  // A rewarded-video-validated callback follows; its reward-valid flag is false when the video
  // was not watched to the end. The hashed user id is passed on to the reward record when given.
  virtual void showRewardedVideo(const std::string& tag, const std::optional<std::string>& hashedUserId) = 0;

  virtual std::string userId() const = 0;
  virtual void setMuted(bool muted) = 0;

  // Privacy and consent, stored by the SDK.
  virtual void setContentRating(const std::string& rating) = 0;
  virtual void setAgeRestrictedUser(TriState status) = 0;
  virtual void setSubjectToUsPrivacy(TriState status) = 0;
  virtual void setUsPrivacyStatus(TriState status) = 0;
  virtual void setSubjectToGdpr(TriState status) = 0;
  virtual void setConsentGiven(TriState status) = 0;
  virtual void setAdvertiserTrackingEnabled(bool enabled) = 0;

  // --- The thirteen callbacks ---
  Delegate<> configurationLoaded;
  Delegate<const AdError&> configurationFailed;
  Delegate<const AdEvent&> adAvailable;
  Delegate<const AdEvent&> adNotAvailable;
  Delegate<const AdEvent&> adRefreshed;
  Delegate<const AdEvent&> adFailedToRefresh;
  Delegate<const AdEvent&> adWillDisplay;
  Delegate<const AdEvent&> adDidDisplay;
  Delegate<const AdEvent&> adFailedToDisplay;
  Delegate<const AdEvent&> adClicked;
  Delegate<const AdEvent&> adClosed;
  Delegate<const AdEvent&> adError;
  Delegate<const RewardRecord&> rewardedVideoValidated;

  // Handlers subscribed over all thirteen callbacks.
  size_t subscriberCount() const;

  // Expires when this SDK is destroyed, so a subscriber can tell whether it still has to
  // unsubscribe.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace ads
