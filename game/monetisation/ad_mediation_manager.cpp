// The ad manager: SDK calls with the placement tag, the thirteen callback subscriptions and the
// reward check before the dispatch.
#include "game/monetisation/ad_mediation_manager.h"

#include "game/monetisation/reward_dispatch.h"
#include "game/monetisation/video_popup.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/engine/core/world.h"

namespace game {
namespace {
// Drives the ad SDK under one placement tag and turns its callbacks into game actions. onEnable
// subscribes the handlers, start initialises the SDK and requests the ads, and most of the show
// methods display an ad only when the SDK reports it ready. For a rewarded video the caller first
// stores its tag through GetRewardVerify and then asks for the video; once the SDK validates it,
// that stored tag goes to dispatchValidReward. The reference held here backs Instance, which other
// components use to reach the manager.
engine::Ref<AdMediationManager>& cached() {
  static engine::Ref<AdMediationManager> instance;
  return instance;
}
}  // namespace

const engine::MethodTable& AdMediationManager::staticMethods() {
  using M = AdMediationManager;
  // Built once, on the first call, and chained to the base component's table. The string names are
  // separate from the C++ names, so renaming a method leaves the name it is looked up by
  // unchanged.
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods())
          .method("Loadallads", &M::Loadallads)
          .method("ShowBanner", &M::ShowBanner)
          .method("ShowBannerBottom", &M::ShowBannerBottom)
          .method("HideBanner", &M::HideBanner)
          .method("DestroyBanner", &M::DestroyBanner)
          .method("ShowStaticInterstitial", &M::ShowStaticInterstitial)
          .method("ShowVideoInterstitial", &M::ShowVideoInterstitial)
          .method("ShowRewardedVideoInterstitial", &M::ShowRewardedVideoInterstitial)
          .method("ShowRewardedVideoInterstitialWithUserId", &M::ShowRewardedVideoInterstitialWithUserId)
          .method("GetRewardVerify", &M::GetRewardVerify)
          .method("muteadsound", &M::muteadsound)
          .method("OnClickInitialise", &M::OnClickInitialise);
  return t;
}

AdMediationManager* AdMediationManager::Instance() { return engine::findCached(cached()); }

// ------------------------------------------------------------------ lifecycle

void AdMediationManager::awake() {
  gameObject().name = "AdMediationManager";
  // The stored reward tag and the subscriptions live on this component, so they carry over from
  // one scene to the next.
  world().dontDestroyOnLoad(gameObject());
}

void AdMediationManager::onEnable() {
  ads::AdSdk& sdk = ads::adSdk();
  // The SDK object and a weak handle on its lifetime are kept so that onDisable removes the tokens
  // from the very object that issued them, and can tell whether it still exists.
  subscribed_ = &sdk;
  subscribedLifetime_ = sdk.lifetime();
  const auto ignore = [](const ads::AdEvent&) {};
  // A token's position in this list is its index in onDisable, and braced lists are evaluated left
  // to right. A new subscription needs the same position in both places and a larger array. A
  // failed configuration still leads to Loadallads, just as a loaded one does.
  tokens_ = {
      sdk.configurationLoaded.add([this] { Loadallads(); }),
      sdk.configurationFailed.add([this](const ads::AdError&) { Loadallads(); }),
      sdk.adAvailable.add([this](const ads::AdEvent& e) { onAdAvailable(e); }),
      sdk.adNotAvailable.add(ignore),
      sdk.adRefreshed.add(ignore),
      sdk.adFailedToRefresh.add(ignore),
      sdk.adWillDisplay.add(ignore),
      sdk.adDidDisplay.add(ignore),
      sdk.adFailedToDisplay.add(ignore),
      sdk.adClicked.add(ignore),
      sdk.adClosed.add([this](const ads::AdEvent& e) { onAdClosed(e); }),
      sdk.adError.add(ignore),
      sdk.rewardedVideoValidated.add([this](const ads::RewardRecord& r) { onRewardedVideoValidated(r); }),
  };
}

void AdMediationManager::onDisable() {
  ads::AdSdk* sdk = subscribed_;
  // Cleared before the early return, so a second disable without an enable in between does
  // nothing.
  subscribed_ = nullptr;
  // An SDK destroyed in the meantime took its subscriptions with it.
  if (sdk == nullptr || subscribedLifetime_.expired()) return;
  // Indices follow the order in onEnable: configurationLoaded was added first and is 0,
  // rewardedVideoValidated was added last and is 12. A swapped pair would hand a token to a
  // delegate that did not issue it.
  sdk->configurationLoaded.remove(tokens_[0]);
  sdk->configurationFailed.remove(tokens_[1]);
  sdk->adAvailable.remove(tokens_[2]);
  sdk->adNotAvailable.remove(tokens_[3]);
  sdk->adRefreshed.remove(tokens_[4]);
  sdk->adFailedToRefresh.remove(tokens_[5]);
  sdk->adWillDisplay.remove(tokens_[6]);
  sdk->adDidDisplay.remove(tokens_[7]);
  sdk->adFailedToDisplay.remove(tokens_[8]);
  sdk->adClicked.remove(tokens_[9]);
  sdk->adClosed.remove(tokens_[10]);
  sdk->adError.remove(tokens_[11]);
  sdk->rewardedVideoValidated.remove(tokens_[12]);
  tokens_ = {};
}

void AdMediationManager::start() {
  ads::adSdk().initialise();
  // The first round of requests goes out right after initialise, without waiting for the
  // configuration callbacks; each of those starts another round when it arrives.
  Loadallads();
}

// ------------------------------------------------------------------ callbacks

void AdMediationManager::onAdAvailable(const ads::AdEvent& e) {
  // Events for other ad kinds are dropped. A banner that becomes available is put at the top
  // straight away, without waiting for ShowBanner.
  if (!e.isBannerEvent()) return;
  ads::AdSdk& sdk = ads::adSdk();
  if (sdk.isBannerReady(placementTag)) sdk.showBanner(ads::BannerPosition::Top, placementTag);
}

void AdMediationManager::onAdClosed(const ads::AdEvent& e) {
  // Only the static interstitial is reloaded here; the videos are not.
  if (e.isInterstitialEvent()) ads::adSdk().loadInterstitial(placementTag);
}

void AdMediationManager::onRewardedVideoValidated(const ads::RewardRecord& r) {
  // An invalid result only informs the player through the popup, if there is one; nothing is
  // dispatched and the stored tag stays as it was.
  if (!r.isRewardValid) {
    if (videoPopup* popup = videoPopup::Instance()) popup->adNotComplt();
    return;
  }
  // The tag is read now, not when the video was started, so the last one stored decides. If
  // BulletShop::Adbutton stored "reloadBullets" before showing the video, that is the string
  // dispatched here.
  dispatchValidReward(rewardVerify);
}

// ------------------------------------------------------------------ operations

void AdMediationManager::Loadallads() {
  ads::AdSdk& sdk = ads::adSdk();
  sdk.loadInterstitial(placementTag);
  sdk.loadVideoInterstitial(placementTag);
  sdk.loadRewardedVideo(placementTag);
  sdk.requestBanner(ads::BannerSize::Standard, placementTag);
}

void AdMediationManager::ShowBanner() {
  ads::AdSdk& sdk = ads::adSdk();
  if (sdk.isBannerReady(placementTag)) sdk.showBanner(ads::BannerPosition::Top, placementTag);
}

void AdMediationManager::ShowBannerBottom() {
  ads::AdSdk& sdk = ads::adSdk();
  if (sdk.isBannerReady(placementTag)) sdk.showBanner(ads::BannerPosition::Bottom, placementTag);
}

void AdMediationManager::HideBanner() { ads::adSdk().hideBanner(placementTag); }

void AdMediationManager::DestroyBanner() { ads::adSdk().destroyBanner(placementTag); }

void AdMediationManager::ShowStaticInterstitial() {
  ads::AdSdk& sdk = ads::adSdk();
  if (sdk.isInterstitialReady(placementTag)) sdk.showInterstitial(placementTag);
}

void AdMediationManager::ShowVideoInterstitial() {
  ads::AdSdk& sdk = ads::adSdk();
  if (sdk.isVideoInterstitialReady(placementTag)) sdk.showVideoInterstitial(placementTag);
}

void AdMediationManager::ShowRewardedVideoInterstitial() {
  ads::AdSdk& sdk = ads::adSdk();
  if (sdk.isRewardedVideoReady(placementTag)) {
    // No user id is passed on this path; ShowRewardedVideoInterstitialWithUserId is the variant
    // that sends one.
    sdk.showRewardedVideo(placementTag, std::nullopt);
    return;
  }
  if (videoPopup* popup = videoPopup::Instance()) popup->adFaild();
}

void AdMediationManager::ShowRewardedVideoInterstitialWithUserId() {
  ads::AdSdk& sdk = ads::adSdk();
  sdk.showRewardedVideo(placementTag, sdk.userId());
}

void AdMediationManager::GetRewardVerify(const std::string& tag) { rewardVerify = tag; }

void AdMediationManager::muteadsound() { ads::adSdk().setMuted(true); }

void AdMediationManager::OnClickInitialise() {
  ads::AdSdk& sdk = ads::adSdk();
  sdk.setContentRating("MA");
  sdk.setAgeRestrictedUser(ads::TriState::Yes);
  sdk.setSubjectToUsPrivacy(ads::TriState::Yes);
  sdk.setUsPrivacyStatus(ads::TriState::Yes);
  sdk.setAdvertiserTrackingEnabled(true);
  sdk.setSubjectToGdpr(ads::TriState::Yes);
  sdk.setConsentGiven(ads::TriState::Yes);
}

}  // namespace game
