// The loopback test server on cpp-httplib, and small picture files for image tests.
#include "tests/support/loopback_server.h"

#include <httplib.h>
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qvtest {

// Runs an HTTP server on its own thread, so a test can script answers and count requests made over
// a real socket. route() and hits() run on the caller's side and the GET handler on the server's,
// so both maps are touched only under the mutex. The handler copies its answer out, waits out the
// delay, then replies. The free functions need no server: they find an unused port or build PNG
// bytes in memory.
struct LoopbackServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  std::map<std::string, LoopbackAnswer> routes;
  std::map<std::string, int> hits;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  Impl* impl = impl_.get();
  // The handler keeps a raw pointer to Impl, which holds because the destructor joins the
  // listening thread before impl_ is freed.
  impl->server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
    LoopbackAnswer answer;
    bool known = false;
    {
      std::lock_guard lock(impl->mutex);
      // Counted before the lookup and the delay, so unknown paths count too, and hits() already
      // sees a request whose answer is still waiting.
      ++impl->hits[req.path];
      if (const auto it = impl->routes.find(req.path); it != impl->routes.end()) {
        answer = it->second;
        known = true;
      }
    }
    if (!known) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(answer.delaySeconds);
    // The mutex is released by now, so a slow answer does not block route() or hits(). Sleeping in
    // 5 ms slices lets the wait end soon after stopping is set.
    while (!impl->stopping && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.status = answer.status;
    for (const auto& [k, v] : answer.headers) res.set_header(k, v);
    if (answer.chunked) {
      // The provider runs after this handler has returned and `answer` is gone, so it shares
      // ownership of its own copy. A body of 100000 bytes goes out as 65536, then 34464, and the
      // call at offset 100000 ends the stream.
      auto body = std::make_shared<std::string>(answer.body);
      res.set_chunked_content_provider(answer.contentType, [body](size_t offset, httplib::DataSink& sink) {
        if (offset < body->size()) {
          const size_t n = std::min<size_t>(64 * 1024, body->size() - offset);
          sink.write(body->data() + offset, n);
        } else {
          sink.done();
        }
        return true;
      });
    } else {
      res.set_content(answer.body, answer.contentType.c_str());
    }
  });
  impl->port = impl->server.bind_to_any_port("127.0.0.1");
  if (impl->port <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
  // Started only after the bind check: a throw with the thread running would destroy a joinable
  // std::thread and terminate the process.
  impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
  // A stop() that comes before the listening loop has started is lost and the join never returns, so
  // the server is handed out only once it listens.
  for (int i = 0; i < 5000 && !impl->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  // Set before stop() so that delayed handlers leave their wait early; otherwise the join could
  // last as long as the longest delay.
  impl_->stopping = true;
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

void LoopbackServer::route(const std::string& path, LoopbackAnswer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[path] = std::move(answer);
}

int LoopbackServer::port() const { return impl_->port; }
std::string LoopbackServer::base() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }
std::string LoopbackServer::url(const std::string& path) const { return base() + path; }

int LoopbackServer::hits(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  // find() rather than operator[], which would insert an entry and cannot be used on a const map.
  const auto it = impl_->hits.find(path);
  return it != impl_->hits.end() ? it->second : 0;
}

int closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  // Binding to port 0 lets the kernel choose a free port, and getsockname() reads back which one.
  // The result is 0 if either call fails.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

std::string pngBytes(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  std::string pixels;
  for (int i = 0; i < width * height; ++i)
    pixels += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), '\xff'};
  std::string out;
  // Rows are tightly packed at 4 bytes a pixel: a 2 x 3 picture has a stride of 8 and 24 bytes in
  // all.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

namespace {
// Bitwise CRC-32 in the reflected form PNG uses, lowest bit first; empty input gives 0.
uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : bytes) {
    c ^= ch;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}
void be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
}  // namespace

std::string pngHeaderClaiming(uint32_t width, uint32_t height) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string chunk = "IHDR";
  be32(chunk, width);
  be32(chunk, height);
  chunk += {'\x08', '\x06', '\x00', '\x00', '\x00'};  // 8-bit RGBA, no interlace
  // The length counts only the data, 4 + 4 + 5 = 13 bytes, while the CRC also covers the "IHDR"
  // type in front of it.
  be32(out, 13);
  out += chunk;
  be32(out, crc32(chunk));
  out += std::string(64, '\0');  // a few bytes where the picture data would start
  return out;
}

}  // namespace qvtest
