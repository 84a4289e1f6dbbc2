// The cross-promotion picture.
#include "game/monetisation/app_cros.h"

#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/web/json_record.h"
#include "platform/engine/web/web_request.h"

namespace game {

using engine::web::WebRequest;
using engine::web::WebResult;

// Fetches a promotion record over the web, then its picture, and wires the picture's button to the
// record's link. start launches GetPromoInfo, which hands the answer to parsePromoData and passes
// both links on to GetImage. A failed request, an unreadable answer or a rejected picture ends the
// chain with a log line before any tap handler is added.
std::optional<Data> parsePromoData(std::string_view body, std::string* error) {
  const std::optional<engine::web::JsonRecord> r = engine::web::JsonRecord::parse(body, error);
  if (!r) return std::nullopt;
  return Data{r->text("ImageURL"), r->text("AppUrl")};
}

const engine::MethodTable& appCros::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).routine("GetPromoInfo", &appCros::GetPromoInfo);
  return t;
}

void appCros::start() {
  // Looked up before the routine starts, because GetImage uses it after the download. The object
  // may have no button; the picture is then still shown, without a tap handler.
  promoButton = uiRawImage->gameObject().getComponent<engine::Button>();
  startRoutine(GetPromoInfo(), "GetPromoInfo");
}

engine::Routine appCros::GetPromoInfo() {
  // The host comes from the settings; a trailing slash there must not double the path's.
  std::string host = engine::Settings::current().getText(engine::setting::kCrossPromoHost);
  while (host.ends_with('/')) host.pop_back();
  // kPath brings its own leading slash. A setting of "host//" is trimmed to "host", which gives
  // "host/CrosPromo/Fps/Quorvane".
  WebRequest www = WebRequest::get(host + std::string(kPath));
  co_await www.send();
  if (www.result() != WebResult::Success) {
    engine::log("no internet");
    co_return;
  }
  std::string error;
  const std::optional<Data> data = parsePromoData(www.text(), &error);
  if (!data) {
    engine::logWarning("appCros: the promotion answer is " + error + "; no picture");
    co_return;
  }
  startRoutine(GetImage(data->ImageURL, data->AppUrl), "GetImage");
}

// Both strings are taken by value: this routine is suspended during the download while
// GetPromoInfo, which owns the originals, runs to its end. References would dangle.
engine::Routine appCros::GetImage(std::string url, std::string appUrl) {
  appUrl_ = std::move(appUrl);
  WebRequest www = WebRequest::getImage(std::move(url));
  co_await www.send();
  if (www.result() != WebResult::Success) {
    engine::log("Error image");
    co_return;
  }
  engine::web::DecodedImage px = www.takeImage();
  const std::string size = std::to_string(px.width) + "x" + std::to_string(px.height);
  if (!uiRawImage->setPixels(px.width, px.height, std::move(px.rgba))) {
    engine::log("Error image");
    co_return;
  }
  if (engine::Button* button = promoButton.get()) {
    // The link came from the network: openUrl opens it only when it is a plain http(s) address.
    const std::string link = appUrl_;
    // The link is captured as a copy, so the handler does not depend on this component or on later
    // changes to appUrl_. Listeners add up rather than replace each other, so a second successful
    // fetch would add a second handler.
    button->onClick.addListener([link] {
      engine::Application::openUrl(link);
      engine::log(link);
    });
    ++tapHandlers_;
  }
  engine::log("appCros: promotion picture " + size + " shown");
}

}  // namespace game
