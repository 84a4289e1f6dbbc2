// Our own ad network behind AdSdk, so every ad flow can be seen and tested offline: ads load after
// a delay of unscaled time and are filled at a configurable rate; the banner is a strip and the
// full-screen ads are overlays with a countdown and a close button (ad_overlay.h); a simulated
// viewer can watch or close them in headless runs.
//
// Timing: everything runs on the network's clock, which is the world's unscaled time (plus what
// advance() added), so ads keep playing while the game's time scale is 0. Callbacks are queued and
// delivered once a frame, in the world's after-update system phase, never from inside the call
// that caused them; callbacks queued while a round is delivered wait for the next frame.
//
// While a full-screen ad is up the network holds the engine's pause (engine::Time::setPaused), as a
// phone pauses an app that an ad covers: game time and player input stop, the time scale the game
// sets is kept for when the ad closes, and the network's clock, countdown and callbacks go on.
//
// The network must be destroyed before its world, or after it; either way is safe, but only one
// network ticks per world (a new one takes over the world's tick).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_sdk.h"
#include "platform/engine/base/random.h"

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace ads {

// Who closes the full-screen ads.
enum class Viewer {
  Manual,  // nobody simulated: the close button (or closeNow) closes them
  Watch,   // waits for the countdown to end, then closes
  Close,   // closes early: after `earlyCloseSeconds` (or half the ad's length if that is shorter)
  NoFill,  // nobody watches because no load is ever filled
};

// "watch", "close", "nofill"; anything else is empty.
std::optional<Viewer> parseViewer(std::string_view text);
std::string_view viewerName(Viewer viewer);  // "manual", "watch", "close", "nofill"

struct LocalAdNetworkDef {
  double loadDelaySeconds = 1.0;  // unscaled seconds from a load request to its answer; >= 0
  float fillRate = 1.0f;          // 0..1: chance that a load is filled (clamped)
  Viewer viewer = Viewer::Manual;
  double videoSeconds = 5.0;           // length of a rewarded video, unscaled seconds; >= 0
  double interstitialSeconds = 3.0;    // length of both interstitial kinds, unscaled seconds; >= 0
  bool banner = true;                  // false: banner requests are never filled
  double configurationSeconds = 0.0;   // from initialise to the configuration callback; >= 0
  bool configurationFails = false;     // answer initialise with configuration-failed (tests)
  double bannerRefreshSeconds = 30.0;  // a shown banner refreshes this often; 0 = never
  double earlyCloseSeconds = 1.0;      // when the Close viewer closes; > 0
  uint64_t seed = 0;                   // fill draws; 0 = drawn from engine::random() when made
  int overlaySortOrder = 10000;        // the overlay canvas's sort order
};

// From the `ads.*` settings. The Watch and Close viewers act only in unattended runs (headless, or a
// window a scripted player plays in); where a person plays, the person closes the ads. "nofill" applies
// in both.
LocalAdNetworkDef localAdNetworkDefFromSettings(const engine::Settings& settings, bool unattended);

enum class ConfigurationState { NotInitialised, Pending, Loaded, Failed };

// What the privacy and consent calls stored.
struct PrivacyState {
  std::string contentRating;
  TriState ageRestrictedUser = TriState::Unknown;
  TriState subjectToUsPrivacy = TriState::Unknown;
  TriState usPrivacyStatus = TriState::Unknown;
  TriState subjectToGdpr = TriState::Unknown;
  TriState consentGiven = TriState::Unknown;
  std::optional<bool> advertiserTrackingEnabled;
};

class LocalAdNetwork final : public AdSdk {
 public:
  explicit LocalAdNetwork(engine::World& world, LocalAdNetworkDef def = {});
  ~LocalAdNetwork() override;

  // --- AdSdk ---
  void initialise() override;
  void loadInterstitial(const std::string& tag) override;
  void loadVideoInterstitial(const std::string& tag) override;
  void loadRewardedVideo(const std::string& tag) override;
  void requestBanner(BannerSize size, const std::string& tag) override;
  bool isBannerReady(const std::string& tag) const override;
  bool isInterstitialReady(const std::string& tag) const override;
  bool isVideoInterstitialReady(const std::string& tag) const override;
  bool isRewardedVideoReady(const std::string& tag) const override;
  void showBanner(BannerPosition position, const std::string& tag) override;
  void hideBanner(const std::string& tag) override;
  void destroyBanner(const std::string& tag) override;
  void showInterstitial(const std::string& tag) override;
  void showVideoInterstitial(const std::string& tag) override;
  void showRewardedVideo(const std::string& tag, const std::optional<std::string>& hashedUserId) override;
  std::string userId() const override { return userId_; }
  void setMuted(bool muted) override;
  void setContentRating(const std::string& rating) override;
  void setAgeRestrictedUser(TriState status) override;
  void setSubjectToUsPrivacy(TriState status) override;
  void setUsPrivacyStatus(TriState status) override;
  void setSubjectToGdpr(TriState status) override;
  void setConsentGiven(TriState status) override;
  void setAdvertiserTrackingEnabled(bool enabled) override;

  // One frame: moves loads, the countdown, the viewer and the banner refresh on, then delivers the
  // callbacks queued before this round. The world's ad system calls it.
  void tick();

  // --- Controls for tests and bots ---
  // Moves the network's clock on by `seconds` now (loads complete, the countdown runs, the viewer
  // acts); the callbacks this queues are still delivered at the next frame's phase.
  void advance(double seconds);
  // Closes the full-screen ad now, as its close button does; false when none is showing.
  bool closeNow();
  // Clicks the full-screen ad's "Learn More"; false when none is showing.
  bool clickNow();
  // Every later load answer is filled (true) or not (false), whatever the rate and viewer say;
  // nullopt goes back to the rate.
  void forceFill(std::optional<bool> filled) { forcedFill_ = filled; }
  void setViewer(Viewer viewer) { def_.viewer = viewer; }

  // --- Inspection ---
  const LocalAdNetworkDef& def() const { return def_; }
  ConfigurationState configuration() const { return configuration_; }
  // The kind of the full-screen ad on screen, if any, and its tag.
  std::optional<AdKind> showing() const;
  std::string showingTag() const;
  // Seconds left on the full-screen ad's countdown; 0 when none shows or it has ended.
  double countdownRemaining() const;
  bool isLoading(AdKind kind, const std::string& tag) const;
  bool bannerVisible() const;
  BannerPosition bannerPosition() const { return bannerPosition_; }
  bool muted() const { return muted_; }
  const PrivacyState& privacy() const { return privacy_; }
  size_t pendingCallbacks() const { return queue_.size(); }
  // Every call that changes the network's state, in order ("loadInterstitial default",
  // "showBanner top default", "setConsentGiven yes", ...). Readiness queries are not listed.
  const std::vector<std::string>& callLog() const { return callLog_; }
  void clearCallLog() { callLog_.clear(); }
  double clock() const;
  const AdOverlay& overlay() const { return overlay_; }

  struct Link;  // ties the network to its world's tick (defined in the .cpp)

 private:
  enum class SlotState { Empty, Held, Loading, Ready };
  struct Slot {
    SlotState state = SlotState::Empty;
    double due = 0.0;
  };
  struct Showing {
    AdKind kind = AdKind::Interstitial;
    std::string tag;
    double startedAt = 0.0;
    double length = 0.0;
    std::optional<std::string> hashedUserId;
  };

  Slot& slot(AdKind kind, const std::string& tag);
  const Slot* findSlot(AdKind kind, const std::string& tag) const;
  bool ready(AdKind kind, const std::string& tag) const;
  bool requireInitialised(AdKind kind, const std::string& tag, std::string_view call);
  void load(AdKind kind, const std::string& tag);
  void showFullscreen(AdKind kind, const std::string& tag, std::optional<std::string> hashedUserId);
  bool decideFill(AdKind kind);
  void process();
  void settleConfiguration();
  void updateCountdown();
  void close();
  void queueEvent(Delegate<const AdEvent&> AdSdk::*callback, AdKind kind, std::string tag, std::string message,
                  AdError error = {});
  void deliver();
  void record(std::string line) { callLog_.push_back(std::move(line)); }

  engine::World* world_;
  std::shared_ptr<Link> link_;
  LocalAdNetworkDef def_;
  engine::Random rng_;
  std::string userId_;
  ConfigurationState configuration_ = ConfigurationState::NotInitialised;
  double configurationDue_ = 0.0;
  std::map<std::string, std::array<Slot, kAdKindCount>> slots_;
  std::optional<Showing> showing_;
  std::string bannerTag_;
  BannerPosition bannerPosition_ = BannerPosition::Top;
  double nextBannerRefresh_ = 0.0;
  std::optional<bool> forcedFill_;
  bool muted_ = false;
  PrivacyState privacy_;
  double advanced_ = 0.0;
  mutable double lastWorldTime_ = 0.0;  // the world's unscaled time when last read
  uint64_t rewardCount_ = 0;
  std::vector<std::function<void()>> queue_;
  std::vector<std::string> callLog_;
  AdOverlay overlay_;
};

}  // namespace ads
