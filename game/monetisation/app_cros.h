// appCros: a cross-promotion picture. When its scene starts it asks the promotion service which
// picture to show and which link to open ("/CrosPromo/Fps/Quorvane" on the `crosspromo.host`
// setting), downloads the picture into `uiRawImage` and makes it a button that opens the link.
// Offline, the picture keeps what the scene gave it and no tap handler is added.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"

namespace game {

// The service's answer; members read by their exact, case-sensitive names, missing ones empty.
struct Data {
  std::string ImageURL;
  std::string AppUrl;
};

// Text in, record out: empty (with `error`) when `body` is not one JSON object.
std::optional<Data> parsePromoData(std::string_view body, std::string* error = nullptr);

class appCros : public engine::Component {
  QV_COMPONENT(appCros)
 public:
  static constexpr std::string_view kPath = "/CrosPromo/Fps/Quorvane";

  // --- set in the scene ---
  engine::Ref<engine::Image> uiRawImage;  // receives the picture; its object carries the button

  // --- found at start ---
  engine::Ref<engine::Button> promoButton;

  // Fetches the answer and starts GetImage with its two links.
  engine::Routine GetPromoInfo();
  // Downloads the picture and wires the button to open `appUrl`.
  engine::Routine GetImage(std::string url, std::string appUrl);

  // Tap handlers this component has added (at most one per fetch).
  int tapHandlers() const { return tapHandlers_; }

 protected:
  void start() override;

 private:
  std::string appUrl_;
  int tapHandlers_ = 0;
};

}  // namespace game
