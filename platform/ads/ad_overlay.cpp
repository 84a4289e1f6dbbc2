// The banner strip and full-screen ad widgets of the local ad network.
#include "platform/ads/ad_overlay.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"

namespace ads {
namespace {

// A phone's 320 x 50 banner on the 1280 x 720 reference canvas.
constexpr glm::vec2 kBannerSize{640.0f, 100.0f};

// Used both when the strip is built and each time it is shown, so the two agree on size. Any
// position other than Top goes to the bottom edge.
engine::UiLayout bannerLayout(BannerPosition position) {
  return engine::UiLayout::at(position == BannerPosition::Top ? engine::Anchor::Top : engine::Anchor::Bottom, {0, 0},
                              kBannerSize);
}

void listen(engine::Button& button, const std::function<void()>& fn) {
  // An unset callback is not hooked up, because calling an empty std::function throws; that button
  // then simply does nothing.
  if (fn) button.onClick.addListener(fn);
}

}  // namespace

// Only stores the world and the definition; the widgets wait for the first show call. The
// callbacks must be in the definition by now, since ensureBuilt() hooks them up from there.
AdOverlay::AdOverlay(engine::World& world, AdOverlayDef def) : world_(&world), def_(std::move(def)) {}

AdOverlay::~AdOverlay() {
  // The listeners go before the canvas does, so a press can no longer reach the owner's callbacks
  // once the overlay is being torn down. A button that no longer exists gives nullptr and is
  // skipped.
  for (engine::Button* b : {bannerButton_.get(), clickButton_.get(), closeButton_.get()})
    if (b != nullptr) b->onClick.removeAllListeners();
  // Reached through the object itself: the world may already be gone, and then so is the object.
  if (engine::GameObject* root = root_.get()) root->world().destroy(*root);
}

// Both show methods call this first and give up when it returns false. On success the canvas,
// banner and full-screen panel exist, both widgets hidden when newly built.
bool AdOverlay::ensureBuilt() {
  // The references are tested rather than a flag, so the widgets are built again if the canvas has
  // been destroyed in the meantime.
  if (root_ && banner_ && fullscreen_) return true;
  if (world_ == nullptr) return false;
  engine::Scene& scene = world_->scenes().persistent();
  engine::UiBuilder b(scene);
  engine::GameObject& root = b.canvas({.name = kOverlayCanvasName, .sortOrder = def_.sortOrder});
  root_ = root;

  engine::Button& banner = b.button(root, {.name = "Banner",
                                           .layout = bannerLayout(BannerPosition::Top),
                                           .label = "Test Ad - local ad network",
                                           .color = {0.95f, 0.85f, 0.2f, 1.0f},
                                           .labelColor = {0.1f, 0.1f, 0.1f, 1.0f},
                                           .fontSize = 28.0f});
  // The panel below is created inactive through its definition, while the banner is switched off
  // here; either way nothing appears until a show call.
  banner.gameObject().setActive(false);
  banner_ = banner.gameObject();
  bannerButton_ = banner;
  listen(banner, def_.onBannerClick);

  engine::GameObject& full = b.panel(root, {.name = kOverlayFullscreenName,
                                            .background = {0.02f, 0.02f, 0.05f, 1.0f},
                                            .active = false,
                                            .freesPointer = true});
  fullscreen_ = full;
  title_ = b.text(
      full,
      {.name = "Title", .layout = engine::UiLayout::at(engine::Anchor::Top, {0, 140}, {1000, 80}), .fontSize = 56.0f});
  countdown_ = b.text(full, {.name = "Countdown",
                             .layout = engine::UiLayout::at(engine::Anchor::Center, {0, 0}, {800, 60}),
                             .fontSize = 36.0f,
                             .color = {0.8f, 0.8f, 0.8f, 1.0f}});
  engine::Button& click = b.button(full, {.name = "LearnMoreBtn",
                                          .layout = engine::UiLayout::at(engine::Anchor::Bottom, {0, -120}, {320, 80}),
                                          .label = "Learn More",
                                          .color = {0.2f, 0.6f, 0.3f, 1.0f}});
  clickButton_ = click;
  listen(click, def_.onClick);
  engine::Button& close =
      b.button(full, {.name = "CloseBtn",
                      .layout = engine::UiLayout::at(engine::Anchor::TopRight, {-24, 24}, {160, 70}),
                      .label = "Close",
                      .color = {0.35f, 0.35f, 0.35f, 1.0f}});
  closeButton_ = close;
  // The button only reports the press. The panel stays up until the owner calls hideFullscreen().
  listen(close, def_.onClose);
  return true;
}

void AdOverlay::showBanner(BannerPosition position) {
  if (!ensureBuilt()) return;
  // The layout is replaced on each call, so showing a visible banner with the other position moves
  // it. This comes before activation, so the strip does not appear at its old edge.
  if (auto* rect = banner_->getComponent<engine::UiRect>()) rect->layout = bannerLayout(position);
  banner_->setActive(true);
}

void AdOverlay::hideBanner() {
  // Hiding never builds the widgets; before the first show it does nothing.
  if (engine::GameObject* b = banner_.get()) b->setActive(false);
}

bool AdOverlay::bannerVisible() const {
  const engine::GameObject* b = banner_.get();
  // Asks for the state in the hierarchy, so a banner that is on under a switched-off canvas counts
  // as hidden.
  return b != nullptr && b->activeInHierarchy();
}

void AdOverlay::showFullscreen(const std::string& title, const std::string& countdown) {
  if (!ensureBuilt()) return;
  // Both texts are set before the panel is switched on, so an ad does not come up with the
  // previous one's title or countdown.
  title_->text = title;
  countdown_->text = countdown;
  fullscreen_->setActive(true);
}

// Changes the text whether or not the panel is showing, but does nothing before the widgets are
// built. A later showFullscreen() overwrites it.
void AdOverlay::setCountdown(const std::string& text) {
  if (engine::Text* t = countdown_.get()) t->text = text;
}

void AdOverlay::hideFullscreen() {
  // The texts stay in place, so title() and countdown() still return the last ad's values after
  // hiding.
  if (engine::GameObject* f = fullscreen_.get()) f->setActive(false);
}

bool AdOverlay::fullscreenVisible() const {
  const engine::GameObject* f = fullscreen_.get();
  return f != nullptr && f->activeInHierarchy();
}

// An empty result can mean a blank title or that the widget does not exist.
std::string AdOverlay::title() const {
  const engine::Text* t = title_.get();
  return t != nullptr ? t->text.get() : std::string();
}

std::string AdOverlay::countdown() const {
  const engine::Text* t = countdown_.get();
  return t != nullptr ? t->text.get() : std::string();
}

}  // namespace ads
