// The worker behind web requests: libcurl on one thread of its own, started with the first request.
// The main thread only queues requests and, once a frame, takes the finished ones (handOver).
#pragma once

#include <cstddef>
#include <memory>

namespace engine {
class Settings;
}

namespace engine::web {

namespace detail {
struct Transfer;
struct ClientCore;
}  // namespace detail

struct WebDef {
  double connectTimeoutSeconds = 5.0;   // > 0; the `web.connect_timeout` setting
  double totalTimeoutSeconds = 10.0;    // > 0; the whole request, redirects included (`web.total_timeout`)
  size_t maxBodyBytes = 8u << 20;       // a longer body fails the request instead of filling memory
  long maxImagePixels = 4096L * 4096L;  // width x height an image may claim before it is decoded
  int maxRedirects = 3;                 // followed only to http(s) addresses
  // Only 127.0.0.0/8, [::1] and localhost are reached (headless runs and tests): any other address
  // is refused before a name lookup, redirects included, and proxies from the environment are not
  // used.
  bool loopbackOnly = false;
  // Each hand-over first waits until every request in flight has its answer (each is bounded by its
  // timeouts), so an answer always arrives in the frame after its send. Headless runs step frames far
  // faster than real time: without the wait, whether an answer made it before the run's end, and in which
  // frame, depended on the machine's load, and two runs with one seed could differ.
  bool waitForAnswers = false;
};

// The two timeouts from the settings; the rest at their defaults. A headless run (`headless`) reaches only
// loopback addresses and waits for its answers.
WebDef webDefFromSettings(const Settings& settings, bool headless);

class WebClient {
 public:
  explicit WebClient(WebDef def = {});
  // Cancels whatever is in flight and joins the worker.
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  const WebDef& def() const;
  // Moves every answer finished since the last call to its request (main thread). Returns how many.
  int handOver();
  // Requests queued or in flight (main thread's view).
  size_t inFlight() const;

  // Used by WebRequest.
  void submit(const std::shared_ptr<detail::Transfer>& t);
  static void cancelTransfer(const std::shared_ptr<detail::ClientCore>& core,
                             const std::shared_ptr<detail::Transfer>& t);

 private:
  std::shared_ptr<detail::ClientCore> core_;
};

}  // namespace engine::web
