// The one component that talks to the ad SDK: initialises it, loads every ad kind, shows banners,
// interstitials and rewarded videos on request, and routes each rewarded video's result by the
// stored reward tag. A process-wide singleton whose object survives scene loads.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ads/ad_sdk.h"
#include "platform/engine/core/component.h"

namespace game {

class AdMediationManager : public engine::Component {
  QV_COMPONENT(AdMediationManager)
 public:
  // The SDK placement tag given to every call.
  std::string placementTag = "default";
  // The tag of the feature that asked for the last rewarded video; set only by GetRewardVerify.
  std::string rewardVerify;

  // The cached manager; when it is empty or destroyed, the first active manager in the loaded
  // scenes (which may be none).
  static AdMediationManager* Instance();

  // Interstitial, video interstitial, rewarded video, then a standard banner.
  void Loadallads();
  void ShowBanner();        // at the top, if a banner is ready
  void ShowBannerBottom();  // at the bottom, if a banner is ready
  void HideBanner();
  void DestroyBanner();
  void ShowStaticInterstitial();
  // The interstitial the game modes show after a match.
  void ShowVideoInterstitial();
  // Shows a rewarded video if one is ready; otherwise the popup's "Failed" texts.
  void ShowRewardedVideoInterstitial();
  // Shows a rewarded video with the SDK's user id as the hashed id, without checking readiness.
  void ShowRewardedVideoInterstitialWithUserId();
  void GetRewardVerify(const std::string& tag);
  void muteadsound();
  // Sends the privacy and consent answers; does not initialise the SDK.
  void OnClickInitialise();

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;

 private:
  void onAdAvailable(const ads::AdEvent& e);
  void onAdClosed(const ads::AdEvent& e);
  void onRewardedVideoValidated(const ads::RewardRecord& r);

  // The SDK the handlers are subscribed to, and their tokens in subscription order.
  ads::AdSdk* subscribed_ = nullptr;
  std::weak_ptr<const void> subscribedLifetime_;
  std::array<ads::DelegateToken, 13> tokens_{};
};

}  // namespace game
