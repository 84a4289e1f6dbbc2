// The SDK interface's shared parts and the process-wide accessor with its stand-in.
#include "platform/ads/ad_sdk.h"

#include "platform/ads/ad_sdk_access.h"
#include "platform/engine/base/log.h"

namespace ads {
namespace {

// Answers when no SDK is installed: never configured, never ready, shows nothing. Logs once so a
// run that forgot to install one says so.
class NoAdSdk final : public AdSdk {
 public:
  // The load and show calls do no more than warn. They raise none of the events, so a caller that
  // waits for a result event gets no answer.
  void initialise() override { warn(); }
  void loadInterstitial(const std::string&) override { warn(); }
  void loadVideoInterstitial(const std::string&) override { warn(); }
  void loadRewardedVideo(const std::string&) override { warn(); }
  void requestBanner(BannerSize, const std::string&) override { warn(); }
  // The readiness checks answer without logging, so polling them does not use up the single
  // warning.
  bool isBannerReady(const std::string&) const override { return false; }
  bool isInterstitialReady(const std::string&) const override { return false; }
  bool isVideoInterstitialReady(const std::string&) const override { return false; }
  bool isRewardedVideoReady(const std::string&) const override { return false; }
  void showBanner(BannerPosition, const std::string&) override { warn(); }
  void hideBanner(const std::string&) override {}
  void destroyBanner(const std::string&) override {}
  void showInterstitial(const std::string&) override { warn(); }
  void showVideoInterstitial(const std::string&) override { warn(); }
  void showRewardedVideo(const std::string&, const std::optional<std::string>&) override { warn(); }
  std::string userId() const override { return {}; }
  void setMuted(bool) override {}
  void setContentRating(const std::string&) override {}
  void setAgeRestrictedUser(TriState) override {}
  void setSubjectToUsPrivacy(TriState) override {}
  void setUsPrivacyStatus(TriState) override {}
  void setSubjectToGdpr(TriState) override {}
  void setConsentGiven(TriState) override {}
  void setAdvertiserTrackingEnabled(bool) override {}

 private:
  void warn() {
    // The flag belongs to the object, and standIn() hands out one object for the whole process, so
    // the warning appears at most once per run.
    if (warned_) return;
    warned_ = true;
    engine::logWarning("ads: no ad SDK installed; no ad will load");
  }
  bool warned_ = false;
};

// Returns a reference to the pointer itself, so callers can assign through it as well as read it.
// Being a local static, it is ready on first use, whatever order other files' globals are set up
// in.
AdSdk*& installed() {
  static AdSdk* sdk = nullptr;
  return sdk;
}

// Created on the first call, so a run that installs an SDK before asking for one never makes it.
NoAdSdk& standIn() {
  static NoAdSdk sdk;
  return sdk;
}

}  // namespace

AdSdk::~AdSdk() {
  // The comparison protects a replacement: if A is installed, then B, destroying A leaves B in
  // place. Destroying the installed one clears the pointer, and adSdk() falls back to NoAdSdk
  // instead of returning a dangling reference.
  if (installed() == this) installed() = nullptr;
}

// Adds up the listeners of the events named here, so one listener on two events counts twice. A
// new event has to be added to this sum to be counted.
size_t AdSdk::subscriberCount() const {
  return configurationLoaded.size() + configurationFailed.size() + adAvailable.size() + adNotAvailable.size() +
         adRefreshed.size() + adFailedToRefresh.size() + adWillDisplay.size() + adDidDisplay.size() +
         adFailedToDisplay.size() + adClicked.size() + adClosed.size() + adError.size() + rewardedVideoValidated.size();
}

// Replaces whatever was installed without destroying it, as ownership stays with the caller.
// Passing nullptr uninstalls.
void useAdSdk(AdSdk* sdk) { installed() = sdk; }

// The installed pointer is looked up on each call, so a reference kept from earlier does not
// follow a later useAdSdk().
AdSdk& adSdk() {
  AdSdk* sdk = installed();
  return sdk != nullptr ? *sdk : standIn();
}

// The null test matters when nothing is installed: comparing the pointers alone would then report
// nullptr as installed.
bool isInstalled(const AdSdk* sdk) { return sdk != nullptr && installed() == sdk; }

}  // namespace ads
