// What a web request and the worker share. Private to platform/engine/web.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/engine/web/web_request.h"

namespace engine::web::detail {

struct ClientCore;

struct WebResponse {
  WebResult result = WebResult::InProgress;
  long status = 0;
  std::string body;
  std::string error;
  DecodedImage image;
};

struct Transfer {
  // Set before the request is submitted, read-only afterwards.
  std::string url;
  bool image = false;

  // Set by the main thread, read by the worker.
  std::atomic<bool> cancelled{false};

  // Main thread only.
  std::weak_ptr<ClientCore> client;
  bool sent = false;
  bool done = false;
  WebResponse response;

  // Written by the worker, then moved into `response` by handOver under the client's lock.
  WebResponse pending;
};

}  // namespace engine::web::detail
