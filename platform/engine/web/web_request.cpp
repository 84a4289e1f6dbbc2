// Web requests: the handle game code holds, and the wait a routine awaits.
#include "platform/engine/web/web_request.h"

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/web/transfer.h"
#include "platform/engine/web/web_client.h"
#include "platform/engine/web/web_system.h"

namespace engine::web {
namespace {

// Gives game code its hold on one HTTP GET. A WebRequest and the routine returned by send share
// one Transfer; submit passes it to a WebClient, and the routine polls its done flag. The getters
// for the answer read the response only once done is set and give a default before that, for text
// a reference to this string, which has to outlive the call. Destroying a WebRequest or assigning
// over it goes through abort.
const std::string kEmpty;

// Polled once a frame in the routine step; the answer itself arrives earlier in the frame.
Routine waitUntilDone(std::shared_ptr<detail::Transfer> t) {
  while (!t->done) co_await nextFrame();
}

// Ends a transfer without a client. Setting sent as well keeps a later send from submitting it,
// and the response is reset first so no status, body or pixels stay beside the error.
void finishNow(detail::Transfer& t, std::string error) {
  t.sent = true;
  t.done = true;
  t.response = {};
  t.response.result = WebResult::ConnectionError;
  t.response.error = std::move(error);
}

}  // namespace

const char* webResultName(WebResult r) {
  switch (r) {
    case WebResult::InProgress:
      return "in progress";
    case WebResult::Success:
      return "success";
    case WebResult::ConnectionError:
      return "connection error";
    case WebResult::ProtocolError:
      return "protocol error";
    case WebResult::DataProcessingError:
      return "data processing error";
  }
  return "?";
}

WebRequest::WebRequest() = default;
WebRequest::WebRequest(std::shared_ptr<detail::Transfer> t) : transfer_(std::move(t)) {}
// The moved-from request is left without a transfer, so its destructor's abort does nothing.
WebRequest::WebRequest(WebRequest&& other) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  // Without this test, assigning a request to itself would cancel its own transfer.
  if (this != &other) {
    abort();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

WebRequest::~WebRequest() { abort(); }

WebRequest WebRequest::get(std::string url) {
  auto t = std::make_shared<detail::Transfer>();
  t->url = std::move(url);
  return WebRequest(std::move(t));
}

WebRequest WebRequest::getImage(std::string url) {
  WebRequest r = get(std::move(url));
  r.transfer_->image = true;
  return r;
}

Routine WebRequest::send() {
  World* world = World::current();
  WebSystem* system = world != nullptr ? world->system<WebSystem>() : nullptr;
  if (system == nullptr) {
    if (transfer_ && !transfer_->sent) finishNow(*transfer_, "no web system in this world");
    return waitUntilDone(transfer_ ? transfer_ : std::make_shared<detail::Transfer>());
  }
  return send(system->client());
}

Routine WebRequest::send(WebClient& client) {
  if (!transfer_) {
    auto t = std::make_shared<detail::Transfer>();
    finishNow(*t, "empty request");
    return waitUntilDone(std::move(t));
  }
  if (transfer_->sent) {
    logError("web request to '" + transfer_->url + "' sent twice; the second send waits for the first");
  } else {
    client.submit(transfer_);
  }
  // The routine holds its own share of the transfer, so it can go on polling after the WebRequest
  // has been moved or destroyed.
  return waitUntilDone(transfer_);
}

// Does nothing once the answer is in, so a finished result is not overwritten by "aborted" when
// the request is destroyed.
void WebRequest::abort() {
  if (!transfer_ || transfer_->done) return;
  if (!transfer_->sent) {
    finishNow(*transfer_, "aborted");
    return;
  }
  // The client may be gone with its world; the worker then no longer exists either.
  const std::shared_ptr<detail::ClientCore> core = transfer_->client.lock();
  // The lock also keeps the client's core alive through the cancel call below.
  if (!core) {
    finishNow(*transfer_, "aborted");
    return;
  }
  WebClient::cancelTransfer(core, transfer_);
}

const std::string& WebRequest::url() const { return transfer_ ? transfer_->url : kEmpty; }
bool WebRequest::isDone() const { return transfer_ && transfer_->done; }
WebResult WebRequest::result() const {
  return transfer_ && transfer_->done ? transfer_->response.result : WebResult::InProgress;
}
long WebRequest::responseCode() const { return transfer_ && transfer_->done ? transfer_->response.status : 0; }
const std::string& WebRequest::text() const { return transfer_ && transfer_->done ? transfer_->response.body : kEmpty; }
const std::string& WebRequest::error() const {
  return transfer_ && transfer_->done ? transfer_->response.error : kEmpty;
}
const DecodedImage* WebRequest::image() const {
  if (!transfer_ || !transfer_->done || !transfer_->image || transfer_->response.result != WebResult::Success)
    return nullptr;
  return &transfer_->response.image;
}
DecodedImage WebRequest::takeImage() {
  // Covers the empty request too, whose null transfer the next line would dereference.
  if (image() == nullptr) return {};
  return std::move(transfer_->response.image);
}

}  // namespace engine::web
