// The local ad network: load timers, fill draws, the overlays, the simulated viewer and the
// callback queue.
#include "platform/ads/local_ad_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/engine/base/log.h"
#include "platform/engine/core/system.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"

namespace ads {

// Shared between one network and its world's ticker, so either can be destroyed first. The network
// clears its pointer when it dies, and the ticker clears worldAlive when the world dies. Code that
// reaches through world_ after construction has to check worldAlive first.
struct LocalAdNetwork::Link {
  LocalAdNetwork* network = nullptr;
  bool worldAlive = true;
};

namespace {

// Timers compare sums of frame steps; this absorbs their rounding.
constexpr double kEps = 1e-6;

// Ticks the world's network in the after-update phase, and tells it when the world goes away.
class AdNetworkTicker final : public engine::System {
 public:
  // Every link ever bound is flagged, not only the ticking one, because a network that was taken
  // over still holds a pointer to this world.
  ~AdNetworkTicker() override {
    for (const auto& l : links_) l->worldAlive = false;
  }
  // The latest network bound is the one that ticks.
  void bind(std::shared_ptr<LocalAdNetwork::Link> link) {
    if (!links_.empty() && links_.back()->network != nullptr)
      engine::logWarning("ads: a second local ad network takes over this world's tick");
    links_.push_back(std::move(link));
  }
  // Only the last link is looked at. Once the latest network is gone, an earlier one does not take
  // the tick back, and nothing ticks until another network is bound.
  void onAfterUpdate(engine::World& /*world*/) override {
    if (!links_.empty() && links_.back()->network != nullptr) links_.back()->network->tick();
  }

 private:
  // Links are appended and never removed; an entry whose network has died just holds a null
  // pointer.
  std::vector<std::shared_ptr<LocalAdNetwork::Link>> links_;
};

// A negative value becomes 0, while NaN and infinity become the fallback: -2 gives 0, NaN for the
// load delay gives its default of 1 second.
double nonNegative(double v, double fallback) { return std::isfinite(v) ? std::max(0.0, v) : fallback; }

// Brings every duration and the fill rate into the range the timers rely on, so later code
// compares without checking again. Applying it twice changes nothing, which matters because a
// definition built from the settings passes through here again in the constructor.
LocalAdNetworkDef sanitised(LocalAdNetworkDef d) {
  const LocalAdNetworkDef defaults;
  d.loadDelaySeconds = nonNegative(d.loadDelaySeconds, defaults.loadDelaySeconds);
  d.fillRate = std::isfinite(d.fillRate) ? std::clamp(d.fillRate, 0.0f, 1.0f) : defaults.fillRate;
  d.videoSeconds = nonNegative(d.videoSeconds, defaults.videoSeconds);
  d.interstitialSeconds = nonNegative(d.interstitialSeconds, defaults.interstitialSeconds);
  d.configurationSeconds = nonNegative(d.configurationSeconds, defaults.configurationSeconds);
  d.bannerRefreshSeconds = nonNegative(d.bannerRefreshSeconds, defaults.bannerRefreshSeconds);
  // Zero is replaced here too, unlike the other durations. Writing the test as not greater than
  // zero also catches NaN, for which every comparison is false.
  if (!(d.earlyCloseSeconds > 0.0) || !std::isfinite(d.earlyCloseSeconds))
    d.earlyCloseSeconds = defaults.earlyCloseSeconds;
  return d;
}

// Fixed width with leading zeros, so 255 gives 00000000000000ff. The buffer holds 16 digits and
// the terminating null.
std::string hex64(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string_view title(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "Banner";
    case AdKind::Interstitial:
      return "Interstitial Ad";
    case AdKind::VideoInterstitial:
      return "Video Ad";
    case AdKind::RewardedVideo:
      return "Rewarded Video";
  }
  return "Ad";
}

std::string_view positionName(BannerPosition p) { return p == BannerPosition::Top ? "top" : "bottom"; }

}  // namespace

// The match is exact and case-sensitive. "manual" is not accepted, so viewerName's result for
// Manual does not parse back.
std::optional<Viewer> parseViewer(std::string_view text) {
  if (text == "watch") return Viewer::Watch;
  if (text == "close") return Viewer::Close;
  if (text == "nofill") return Viewer::NoFill;
  return std::nullopt;
}

std::string_view viewerName(Viewer viewer) {
  switch (viewer) {
    case Viewer::Manual:
      return "manual";
    case Viewer::Watch:
      return "watch";
    case Viewer::Close:
      return "close";
    case Viewer::NoFill:
      return "nofill";
  }
  return "manual";
}

// Fields without a setting here, such as the configuration delay, the banner refresh and the seed,
// keep the defaults of the definition.
LocalAdNetworkDef localAdNetworkDefFromSettings(const engine::Settings& s, bool unattended) {
  LocalAdNetworkDef d;
  d.loadDelaySeconds = s.getFloat(engine::setting::kAdsLoadDelay);
  d.fillRate = s.getFloat(engine::setting::kAdsFillRate);
  d.videoSeconds = s.getFloat(engine::setting::kAdsVideoSeconds);
  d.interstitialSeconds = s.getFloat(engine::setting::kAdsInterstitialSeconds);
  d.banner = s.getBool(engine::setting::kAdsBanner);
  const std::string viewerText = s.getText(engine::setting::kAdsViewer);
  const std::optional<Viewer> viewer = parseViewer(viewerText);
  if (!viewer) {
    engine::logError("ads.viewer: unknown viewer '" + viewerText + "'; ads wait for their close button");
    d.viewer = Viewer::Manual;
  } else if (*viewer == Viewer::NoFill || unattended) {
    d.viewer = *viewer;
  } else {
    d.viewer = Viewer::Manual;
  }
  return sanitised(d);
}

// The overlay's callbacks capture this and reach the other members. overlay_ is declared last, so
// it is built after everything they use and destroyed before it; keep that order when adding
// members.
LocalAdNetwork::LocalAdNetwork(engine::World& world, LocalAdNetworkDef def)
    : world_(&world),
      link_(std::make_shared<Link>()),
      def_(sanitised(def)),
      rng_(def.seed != 0 ? def.seed : engine::random().next()),
      overlay_(world, {.sortOrder = def.overlaySortOrder,
                       .onClose = [this] { closeNow(); },
                       .onClick = [this] { clickNow(); },
                       .onBannerClick =
                           [this] {
                             if (bannerVisible()) queueEvent(&AdSdk::adClicked, AdKind::Banner, bannerTag_, "clicked");
                           }}) {
  link_->network = this;
  // One ticker serves the world: the first network adds it and later ones bind to the same system.
  auto* ticker = world.system<AdNetworkTicker>();
  if (ticker == nullptr) ticker = &world.addSystem<AdNetworkTicker>();
  ticker->bind(link_);
  // The id is the first draw from the generator, so a fixed non-zero seed repeats both the user id
  // and the fill draws after it. Another draw before this one would shift them all.
  userId_ = "local-" + hex64(rng_.next());
}

// Clearing the link stops the tick from calling into a dead network. Callbacks still in the queue
// are dropped with it.
LocalAdNetwork::~LocalAdNetwork() {
  link_->network = nullptr;
  if (showing_ && link_->worldAlive) world_->time().setPaused(false);  // the ad's pause goes with it
}

// Each read remembers the world's time. After the world is gone the clock stands at the last value
// read and moves only through advance(), so timers never jump backwards.
double LocalAdNetwork::clock() const {
  if (link_->worldAlive) lastWorldTime_ = world_->time().unscaledTimeAsDouble();
  return lastWorldTime_ + advanced_;
}

// ------------------------------------------------------------------ initialise and loads

void LocalAdNetwork::initialise() {
  record("initialise");
  if (configuration_ != ConfigurationState::NotInitialised) return;  // once per process
  configuration_ = ConfigurationState::Pending;
  configurationDue_ = clock() + def_.configurationSeconds;
}

// Only the state before initialise is refused; Pending and Failed both pass. The refusal is
// reported as a queued adError, and the caller just returns.
bool LocalAdNetwork::requireInitialised(AdKind kind, const std::string& tag, std::string_view call) {
  if (configuration_ != ConfigurationState::NotInitialised) return true;
  queueEvent(&AdSdk::adError, kind, tag, std::string(call) + " before initialise",
             {AdErrorCode::NotInitialised, "the SDK is not initialised"});
  return false;
}

// Creates the tag's row of empty slots on first use. Queries go through findSlot instead, which
// adds nothing to the map.
LocalAdNetwork::Slot& LocalAdNetwork::slot(AdKind kind, const std::string& tag) {
  return slots_[tag][static_cast<size_t>(kind)];
}

const LocalAdNetwork::Slot* LocalAdNetwork::findSlot(AdKind kind, const std::string& tag) const {
  const auto it = slots_.find(tag);
  return it != slots_.end() ? &it->second[static_cast<size_t>(kind)] : nullptr;
}

bool LocalAdNetwork::ready(AdKind kind, const std::string& tag) const {
  const Slot* s = findSlot(kind, tag);
  return s != nullptr && s->state == SlotState::Ready;
}

// A load held back for the configuration counts as loading as well, since its answer is still to
// come.
bool LocalAdNetwork::isLoading(AdKind kind, const std::string& tag) const {
  const Slot* s = findSlot(kind, tag);
  return s != nullptr && (s->state == SlotState::Loading || s->state == SlotState::Held);
}

// Each kind and tag has one slot, and only an empty one accepts a request; a repeated request is
// dropped without an event. After a failed configuration loads run as usual. With the default
// delay, a load at clock 12.0 is due at 13.0.
void LocalAdNetwork::load(AdKind kind, const std::string& tag) {
  if (!requireInitialised(kind, tag, "load")) return;
  Slot& s = slot(kind, tag);
  if (s.state != SlotState::Empty) return;  // already on its way or loaded
  if (configuration_ == ConfigurationState::Pending) {
    s.state = SlotState::Held;  // starts when the configuration arrives
    return;
  }
  s.state = SlotState::Loading;
  s.due = clock() + def_.loadDelaySeconds;
}

void LocalAdNetwork::loadInterstitial(const std::string& tag) {
  // The call is logged before any check, so the call log also lists requests that are then refused
  // or ignored. The other calls do the same.
  record("loadInterstitial " + tag);
  load(AdKind::Interstitial, tag);
}

void LocalAdNetwork::loadVideoInterstitial(const std::string& tag) {
  record("loadVideoInterstitial " + tag);
  load(AdKind::VideoInterstitial, tag);
}

void LocalAdNetwork::loadRewardedVideo(const std::string& tag) {
  record("loadRewardedVideo " + tag);
  load(AdKind::RewardedVideo, tag);
}

void LocalAdNetwork::requestBanner(BannerSize /*size*/, const std::string& tag) {
  record("requestBanner standard " + tag);
  load(AdKind::Banner, tag);
}

bool LocalAdNetwork::isBannerReady(const std::string& tag) const { return ready(AdKind::Banner, tag); }
bool LocalAdNetwork::isInterstitialReady(const std::string& tag) const { return ready(AdKind::Interstitial, tag); }
bool LocalAdNetwork::isVideoInterstitialReady(const std::string& tag) const {
  return ready(AdKind::VideoInterstitial, tag);
}
bool LocalAdNetwork::isRewardedVideoReady(const std::string& tag) const { return ready(AdKind::RewardedVideo, tag); }

// The order sets the priority: a forced answer beats the NoFill viewer and the disabled banner,
// and those beat the rate. Only the last line draws a random number, so answers decided earlier do
// not use up the seeded sequence.
bool LocalAdNetwork::decideFill(AdKind kind) {
  if (forcedFill_) return *forcedFill_;
  if (def_.viewer == Viewer::NoFill) return false;
  if (kind == AdKind::Banner && !def_.banner) return false;
  return rng_.value() < def_.fillRate;
}

// ------------------------------------------------------------------ banner

void LocalAdNetwork::showBanner(BannerPosition position, const std::string& tag) {
  record("showBanner " + std::string(positionName(position)) + " " + tag);
  if (!requireInitialised(AdKind::Banner, tag, "showBanner")) return;
  if (!ready(AdKind::Banner, tag)) {
    queueEvent(&AdSdk::adFailedToDisplay, AdKind::Banner, tag, "no banner loaded",
               {AdErrorCode::NotReady, "no banner loaded"});
    return;
  }
  // Read before the overlay changes, because it tells a new display from a move. A move to another
  // position or tag queues no display events and leaves the refresh timer running.
  const bool wasVisible = bannerVisible();
  if (wasVisible && bannerTag_ == tag && bannerPosition_ == position) return;
  bannerTag_ = tag;
  bannerPosition_ = position;
  if (!link_->worldAlive) return;
  overlay_.showBanner(position);
  if (wasVisible) return;  // moved, not newly displayed
  nextBannerRefresh_ = clock() + def_.bannerRefreshSeconds;
  queueEvent(&AdSdk::adWillDisplay, AdKind::Banner, tag, "will display");
  queueEvent(&AdSdk::adDidDisplay, AdKind::Banner, tag, "displayed");
}

void LocalAdNetwork::hideBanner(const std::string& tag) {
  record("hideBanner " + tag);
  // Only the tag on screen can hide the strip; a call for another tag is logged and otherwise
  // ignored.
  if (bannerVisible() && bannerTag_ == tag) overlay_.hideBanner();
}

void LocalAdNetwork::destroyBanner(const std::string& tag) {
  record("destroyBanner " + tag);
  if (bannerVisible() && bannerTag_ == tag) overlay_.hideBanner();
  // Emptying the slot also cancels a load that is held or under way: process() skips empty slots,
  // so no answer follows. The lookup comes first so that an unknown tag does not gain a row.
  if (const Slot* s = findSlot(AdKind::Banner, tag); s != nullptr) slot(AdKind::Banner, tag) = Slot{};
}

bool LocalAdNetwork::bannerVisible() const { return link_->worldAlive && overlay_.bannerVisible(); }

// ------------------------------------------------------------------ full-screen ads

void LocalAdNetwork::showInterstitial(const std::string& tag) {
  record("showInterstitial " + tag);
  showFullscreen(AdKind::Interstitial, tag, std::nullopt);
}

void LocalAdNetwork::showVideoInterstitial(const std::string& tag) {
  record("showVideoInterstitial " + tag);
  showFullscreen(AdKind::VideoInterstitial, tag, std::nullopt);
}

void LocalAdNetwork::showRewardedVideo(const std::string& tag, const std::optional<std::string>& hashedUserId) {
  record("showRewardedVideo " + tag + (hashedUserId ? " " + *hashedUserId : std::string()));
  showFullscreen(AdKind::RewardedVideo, tag, hashedUserId);
}

// The three full-screen kinds share this path, and only one ad can be up at a time. A refused call
// leaves the loaded ad and the one showing untouched and queues adFailedToDisplay, or adError
// before initialise.
void LocalAdNetwork::showFullscreen(AdKind kind, const std::string& tag, std::optional<std::string> hashedUserId) {
  if (!requireInitialised(kind, tag, "show")) return;
  if (showing_) {
    queueEvent(&AdSdk::adFailedToDisplay, kind, tag, "another ad is showing",
               {AdErrorCode::AlreadyShowing, "another ad is showing"});
    return;
  }
  if (!ready(kind, tag)) {
    queueEvent(&AdSdk::adFailedToDisplay, kind, tag, "no ad loaded", {AdErrorCode::NotReady, "no ad loaded"});
    return;
  }
  // Showing uses the ad up. Like a mediation SDK, the network keeps its video kinds cached: the next
  // video interstitial or rewarded video starts loading at once (load delay and fill rate as any
  // load); a static interstitial has to be loaded again by the caller.
  if (kind == AdKind::VideoInterstitial || kind == AdKind::RewardedVideo) {
    // The slot is Loading from this moment, so the readiness query for this tag is false while the
    // ad plays and until the new load is filled.
    slot(kind, tag) = Slot{SlotState::Loading, clock() + def_.loadDelaySeconds};
  } else {
    slot(kind, tag) = Slot{};
  }
  showing_ = Showing{kind, tag, clock(), kind == AdKind::RewardedVideo ? def_.videoSeconds : def_.interstitialSeconds,
                     std::move(hashedUserId)};
  if (link_->worldAlive) {
    overlay_.showFullscreen(std::string(title(kind)), {});
    // A phone pauses the app under a full-screen ad: the game's time stands still until it closes.
    world_->time().setPaused(true);
  }
  // Sets the text at once, so the overlay does not wait for the next tick to show its countdown.
  updateCountdown();
  queueEvent(&AdSdk::adWillDisplay, kind, tag, "will display");
  queueEvent(&AdSdk::adDidDisplay, kind, tag, "displayed");
}

std::optional<AdKind> LocalAdNetwork::showing() const {
  return showing_ ? std::optional<AdKind>(showing_->kind) : std::nullopt;
}

std::string LocalAdNetwork::showingTag() const { return showing_ ? showing_->tag : std::string(); }

// A 5-second video started at clock 10 has 2 seconds left at clock 13. Remainders up to kEps count
// as 0, so everything that asks whether the ad has ended gets the same answer.
double LocalAdNetwork::countdownRemaining() const {
  if (!showing_) return 0.0;
  const double left = showing_->length - (clock() - showing_->startedAt);
  return left > kEps ? left : 0.0;
}

void LocalAdNetwork::updateCountdown() {
  if (!showing_) return;
  const double left = countdownRemaining();
  const bool rewarded = showing_->kind == AdKind::RewardedVideo;
  std::string text;
  if (left > 0.0) {
    // Rounds up, so 2.3 seconds left reads "3 s". Subtracting kEps keeps a rounding error just
    // above 2 from reading as 3, and since left is above kEps here the text never says 0 s.
    const auto whole = static_cast<long long>(std::ceil(left - kEps));
    text = (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(whole) + " s";
  } else {
    text = rewarded ? "Reward earned" : "Ad finished";
  }
  overlay_.setCountdown(text);
}

// Used by the overlay's close button as well as by tests. Closing before the countdown ends is
// allowed; a rewarded video then reports an invalid reward.
bool LocalAdNetwork::closeNow() {
  if (!showing_) return false;
  close();
  return true;
}

bool LocalAdNetwork::clickNow() {
  if (!showing_) return false;
  queueEvent(&AdSdk::adClicked, showing_->kind, showing_->tag, "clicked");
  return true;
}

// The one way an ad ends, whether by button, test or simulated viewer. showing_ must hold an ad,
// which every caller checks first. For a rewarded video the reward callback is queued ahead of
// adClosed, so handlers know the outcome by the time they hear of the close.
void LocalAdNetwork::close() {
  // A copy, because the fields are still needed for the callbacks after showing_ is reset.
  const Showing s = *showing_;
  // Has to be read before the reset: countdownRemaining() returns 0 when nothing is showing, so
  // afterwards every ad would count as watched.
  const bool watched = countdownRemaining() <= 0.0;
  showing_.reset();
  overlay_.hideFullscreen();
  if (link_->worldAlive) world_->time().setPaused(false);
  if (s.kind == AdKind::RewardedVideo) {
    RewardRecord r;
    // The count belongs to this network, so ids run local-reward-1, local-reward-2 and start over
    // with a new one. Closing early uses up a number too.
    r.eventId = "local-reward-" + std::to_string(++rewardCount_);
    r.rewardName = "reward";
    r.amount = 1;
    r.location = s.tag;
    r.tag = s.tag;
    r.isRewardValid = watched;
    nlohmann::json j = {
        {"eventId", r.eventId}, {"rewardName", r.rewardName},       {"amount", r.amount}, {"location", r.location},
        {"tag", r.tag},         {"isRewardValid", r.isRewardValid}, {"userId", userId_}};
    if (s.hashedUserId) j["hashedUserId"] = *s.hashedUserId;
    r.json = j.dump();
    // The record is captured by value because delivery happens after this function has returned.
    queue_.push_back([this, r] { rewardedVideoValidated.invoke(r); });
  }
  queueEvent(&AdSdk::adClosed, s.kind, s.tag, watched ? "closed" : "closed early");
}

// ------------------------------------------------------------------ settings stored

void LocalAdNetwork::setMuted(bool muted) {
  record(std::string("setMuted ") + (muted ? "true" : "false"));
  muted_ = muted;
}

void LocalAdNetwork::setContentRating(const std::string& rating) {
  record("setContentRating " + rating);
  privacy_.contentRating = rating;
}

void LocalAdNetwork::setAgeRestrictedUser(TriState status) {
  record("setAgeRestrictedUser " + std::string(triStateName(status)));
  privacy_.ageRestrictedUser = status;
}

void LocalAdNetwork::setSubjectToUsPrivacy(TriState status) {
  record("setSubjectToUsPrivacy " + std::string(triStateName(status)));
  privacy_.subjectToUsPrivacy = status;
}

void LocalAdNetwork::setUsPrivacyStatus(TriState status) {
  record("setUsPrivacyStatus " + std::string(triStateName(status)));
  privacy_.usPrivacyStatus = status;
}

void LocalAdNetwork::setSubjectToGdpr(TriState status) {
  record("setSubjectToGdpr " + std::string(triStateName(status)));
  privacy_.subjectToGdpr = status;
}

void LocalAdNetwork::setConsentGiven(TriState status) {
  record("setConsentGiven " + std::string(triStateName(status)));
  privacy_.consentGiven = status;
}

void LocalAdNetwork::setAdvertiserTrackingEnabled(bool enabled) {
  record(std::string("setAdvertiserTrackingEnabled ") + (enabled ? "true" : "false"));
  privacy_.advertiserTrackingEnabled = enabled;
}

// ------------------------------------------------------------------ the frame

void LocalAdNetwork::tick() {
  process();
  deliver();
}

// Zero, negative and non-finite steps leave the clock alone, but due work is still processed. A
// large step is handled in one pass, not as a series of frames.
void LocalAdNetwork::advance(double seconds) {
  if (std::isfinite(seconds) && seconds > 0.0) advanced_ += seconds;
  process();
}

void LocalAdNetwork::settleConfiguration() {
  const double now = clock();
  if (def_.configurationFails) {
    configuration_ = ConfigurationState::Failed;
    // Loads that waited for the configuration are dropped; later ones run on the defaults.
    for (auto& [tag, kinds] : slots_)
      for (size_t k = 0; k < kinds.size(); ++k)
        if (kinds[k].state == SlotState::Held) {
          kinds[k] = Slot{};
          // These events go into the queue before configurationFailed, so handlers hear of the
          // dropped loads first.
          queueEvent(&AdSdk::adNotAvailable, static_cast<AdKind>(k), tag, "configuration failed to load",
                     {AdErrorCode::ConfigurationFailed, "configuration failed to load"});
        }
    const AdError error{AdErrorCode::ConfigurationFailed, "configuration failed to load"};
    queue_.push_back([this, error] { configurationFailed.invoke(error); });
    return;
  }
  configuration_ = ConfigurationState::Loaded;
  // The load delay counts from the arrival of the configuration, not from the request: requested
  // at 0 and configured at 2, a load with a 1-second delay is due at 3.
  for (auto& [tag, kinds] : slots_)
    for (Slot& s : kinds)
      if (s.state == SlotState::Held) s = Slot{SlotState::Loading, now + def_.loadDelaySeconds};
  queue_.push_back([this] { configurationLoaded.invoke(); });
}

// Moves every timer on using one reading of the clock. It only queues callbacks and runs no
// handler, so no game code can change slots_ while the loops walk it.
void LocalAdNetwork::process() {
  const double now = clock();
  // Comes before the slot loop so that held loads released here are seen in the same pass; with a
  // load delay of 0 they are answered at once.
  if (configuration_ == ConfigurationState::Pending && now + kEps >= configurationDue_) settleConfiguration();

  for (auto& [tag, kinds] : slots_)
    for (size_t k = 0; k < kinds.size(); ++k) {
      Slot& s = kinds[k];
      // Only Loading slots have a meaningful due time. A Ready ad stays ready until it is shown
      // or, for a banner, destroyed.
      if (s.state != SlotState::Loading || now + kEps < s.due) continue;
      const auto kind = static_cast<AdKind>(k);
      if (decideFill(kind)) {
        s.state = SlotState::Ready;
        queueEvent(&AdSdk::adAvailable, kind, tag, "loaded");
      } else {
        // The slot goes back to Empty, so the caller may request again; the network does not retry
        // by itself.
        s = Slot{};
        queueEvent(&AdSdk::adNotAvailable, kind, tag, "no fill", {AdErrorCode::NoFill, "no fill"});
      }
    }

  if (bannerVisible() && def_.bannerRefreshSeconds > 0.0 && now + kEps >= nextBannerRefresh_) {
    // Counted from now, not from the missed due time, so a long step gives one refresh: after
    // advance(95) with a 30-second interval there is a single event and the next is 30 seconds
    // away. A failed refresh leaves the banner up and its slot Ready.
    nextBannerRefresh_ = now + def_.bannerRefreshSeconds;
    if (decideFill(AdKind::Banner)) {
      queueEvent(&AdSdk::adRefreshed, AdKind::Banner, bannerTag_, "refreshed");
    } else {
      queueEvent(&AdSdk::adFailedToRefresh, AdKind::Banner, bannerTag_, "no fill", {AdErrorCode::NoFill, "no fill"});
    }
  }

  if (!showing_) return;
  updateCountdown();
  const double elapsed = now - showing_->startedAt;
  const bool finished = countdownRemaining() <= 0.0;
  if (def_.viewer == Viewer::Watch && finished) {
    close();
  } else if (def_.viewer == Viewer::Close &&
             elapsed + kEps >= std::min(def_.earlyCloseSeconds, showing_->length * 0.5)) {
    close();
  }
}

// The delegate is passed as a member pointer and looked up on delivery, so a handler subscribed
// between queueing and delivery still gets the event. The event itself is stored by value.
void LocalAdNetwork::queueEvent(Delegate<const AdEvent&> AdSdk::*callback, AdKind kind, std::string tag,
                                std::string message, AdError error) {
  AdEvent e{kind, std::move(message), std::move(tag), std::move(error)};
  queue_.push_back([this, callback, e = std::move(e)] { (this->*callback).invoke(e); });
}

void LocalAdNetwork::deliver() {
  // Only this round's callbacks: what their handlers cause is delivered next frame.
  std::vector<std::function<void()>> round;
  // The swap also leaves queue_ free to grow while handlers run; looping over queue_ itself would
  // break as soon as a handler's call appended to it.
  round.swap(queue_);
  for (const auto& call : round) call();
}

}  // namespace ads
