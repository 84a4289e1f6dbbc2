// The local ad network's widgets: a banner strip and a full-screen ad (title, countdown, a
// "Learn More" button and a close button), on a canvas of their own in the persistent scene that
// draws above every other canvas. Built on first use.
//
// Paths, for presses by path: "AdOverlay/Banner", "AdOverlay/Fullscreen/Title",
// "AdOverlay/Fullscreen/Countdown", "AdOverlay/Fullscreen/LearnMoreBtn",
// "AdOverlay/Fullscreen/CloseBtn".
#pragma once

#include <functional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
class World;
}  // namespace engine

namespace ads {

inline constexpr const char* kOverlayCanvasName = "AdOverlay";
inline constexpr const char* kOverlayFullscreenName = "Fullscreen";  // the full-screen ad's panel under the canvas

struct AdOverlayDef {
  int sortOrder = 10000;                // canvas sort order; above every game canvas
  std::function<void()> onClose;        // the full-screen ad's close button
  std::function<void()> onClick;        // the full-screen ad's "Learn More" button
  std::function<void()> onBannerClick;  // the banner strip
};

class AdOverlay {
 public:
  AdOverlay(engine::World& world, AdOverlayDef def);
  // Unhooks the buttons and destroys the canvas if it still exists.
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  void showBanner(BannerPosition position);
  void hideBanner();
  bool bannerVisible() const;

  void showFullscreen(const std::string& title, const std::string& countdown);
  void setCountdown(const std::string& text);
  void hideFullscreen();
  bool fullscreenVisible() const;

  std::string title() const;
  std::string countdown() const;
  // The canvas object; nullptr before the first use.
  engine::GameObject* root() const { return root_.get(); }

 private:
  bool ensureBuilt();

  engine::World* world_;
  AdOverlayDef def_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::GameObject> fullscreen_;
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Button> bannerButton_;
  engine::Ref<engine::Button> clickButton_;
  engine::Ref<engine::Button> closeButton_;
};

}  // namespace ads
