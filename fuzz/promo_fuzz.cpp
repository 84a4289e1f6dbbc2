// The cross-promotion answer on any body: never a crash; an answer that is one JSON object gives its two links
// (empty when missing or not texts), anything else is refused with a short reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/monetisation/app_cros.h"
#include "platform/engine/base/log.h"
#include "platform/engine/web/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::LogSink::setEcho(false), true);
  (void)quiet;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<game::Data> promo = game::parsePromoData(body, &error);
  std::string recordError;
  const std::optional<engine::web::JsonRecord> record = engine::web::JsonRecord::parse(body, &recordError);
  qvfuzz::check(promo.has_value() == record.has_value(), "the answer and the record agree");
  if (promo) {
    qvfuzz::check(promo->ImageURL == record->text("ImageURL") && promo->AppUrl == record->text("AppUrl"),
                  "the links are the members of those exact names");
  } else {
    qvfuzz::check(!error.empty() && error.size() <= 1024, "a refusal says why, briefly", error);
  }
  engine::LogSink::clear();
  return 0;
}
