// A real HTTP server on 127.0.0.1 (an ephemeral port) for tests of web requests. Routes answer with a
// fixed status, headers and body, optionally after a delay or without a length header; every request
// is counted. Stops (and aborts delayed answers) when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

struct LoopbackAnswer {
  int status = 200;
  std::string body{};
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers{};  // e.g. {"Location", "/other"}
  double delaySeconds = 0.0;  // wait before answering (cut short when the server stops)
  bool chunked = false;       // send the body without a Content-Length header
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Sets (or replaces) the answer for GET `path`; any other path answers 404.
  void route(const std::string& path, LoopbackAnswer answer);
  int port() const;
  // "http://127.0.0.1:<port>" and that followed by `path`.
  std::string base() const;
  std::string url(const std::string& path) const;
  // GET requests received for `path` so far.
  int hits(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed again).
int closedLoopbackPort();

// A small PNG of `width` x `height` pixels, every pixel (r, g, b, 255).
std::string pngBytes(int width, int height, unsigned char r, unsigned char g, unsigned char b);
// The first bytes of a PNG whose header claims `width` x `height` pixels, with no picture data.
std::string pngHeaderClaiming(uint32_t width, uint32_t height);

}  // namespace qvtest
