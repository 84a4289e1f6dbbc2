// Web requests for game code: an HTTP(S) GET for text or for an image, sent on the web system's
// worker thread and awaited from a timed routine.
//
//   engine::Routine appCros::GetPromoInfo() {
//     engine::web::WebRequest www = engine::web::WebRequest::get(url);
//     co_await www.send();                 // the worker waits; this routine resumes when it is done
//     if (www.result() != engine::web::WebResult::Success) { ... }
//   }
//
// Finished answers are handed to the main thread at one fixed point of the frame (the web system's
// physics-phase step, before per-frame calls), so a routine sees its answer in the same frame's
// routine step. A request lives as long as its WebRequest: destroying it (with its routine, its
// component or its scene) cancels the transfer, and nothing is delivered afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/routine.h"

namespace engine::web {

enum class WebResult {
  InProgress,           // not sent, or not finished yet
  Success,              // an answer with a status below 400 (and, for an image, pixels)
  ConnectionError,      // refused address, no connection, timeout, too many or bad redirects
  ProtocolError,        // the server answered with a status of 400 or more
  DataProcessingError,  // the body was larger than the cap, or the image did not decode
};

const char* webResultName(WebResult r);

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

namespace detail {
struct Transfer;
}

class WebClient;

class WebRequest {
 public:
  // An unsent GET of `url` whose body is kept as text.
  static WebRequest get(std::string url);
  // An unsent GET of `url` whose body is decoded into RGBA pixels on the worker (PNG, JPEG, BMP,
  // GIF, TGA), refusing a picture larger than the client's pixel cap before decoding it.
  static WebRequest getImage(std::string url);

  WebRequest();
  WebRequest(WebRequest&& other) noexcept;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  // Cancels a transfer that has not been handed over yet.
  ~WebRequest();

  // Sends the request through the current world's web system (or `client` when given) and returns a
  // routine that ends once the answer has been handed over; `co_await` it from a timed routine. Without
  // a web system the request finishes at once with a ConnectionError. Sending twice is an error.
  Routine send();
  Routine send(WebClient& client);

  // Stops the transfer; the request counts as done with a ConnectionError "aborted".
  void abort();

  const std::string& url() const;
  bool isDone() const;
  WebResult result() const;
  long responseCode() const;  // 0 when no answer arrived
  const std::string& text() const;
  const std::string& error() const;  // why the request failed; empty on success
  // The pixels of an image request that succeeded; null otherwise.
  const DecodedImage* image() const;
  // Takes the pixels out of the request (for handing them to a UI image without a copy).
  DecodedImage takeImage();

 private:
  explicit WebRequest(std::shared_ptr<detail::Transfer> t);
  std::shared_ptr<detail::Transfer> transfer_;
};

}  // namespace engine::web
