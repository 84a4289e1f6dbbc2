// Web requests on the main thread: a frame with a request in flight against one without.
// Target: the two cost the same; the worker thread does all the waiting, the main thread only polls
// a flag in the routine step and takes finished answers once a frame.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/web/web_request.h"
#include "platform/engine/web/web_system.h"

namespace {

// A loopback port that accepts connections into its backlog and never answers: a request to it
// stays in flight until its timeout.
class SilentPort {
 public:
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct Waiter : engine::Component {
  QV_COMPONENT(Waiter)
 public:
  std::string url;
  engine::Routine Fetch() {
    engine::web::WebRequest www = engine::web::WebRequest::get(url);
    co_await www.send();
  }

 protected:
  void start() override {
    if (!url.empty()) startRoutine(Fetch(), "Fetch");
  }
};
const engine::MethodTable& Waiter::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void frames(benchmark::State& state, bool inFlight) {
  engine::LogSink::setEcho(false);
  SilentPort port;
  engine::World world({40});
  engine::web::WebDef def;
  def.loopbackOnly = true;
  def.connectTimeoutSeconds = 600;
  def.totalTimeoutSeconds = 600;
  auto& web = world.addSystem<engine::WebSystem>(def);
  for (int i = 0; i < 100; ++i) world.createObject("c").addComponent<Waiter>();
  if (inFlight) {
    world.createObject("fetch").addComponent<Waiter>().url =
        "http://127.0.0.1:" + std::to_string(port.port()) + "/CrosPromo/Fps/Quorvane";
  }
  world.step();
  for (auto _ : state) world.step();
  state.counters["in_flight"] = static_cast<double>(web.client().inFlight());
}

void BM_FrameWithoutRequest(benchmark::State& state) { frames(state, false); }
void BM_FrameWithRequestInFlight(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_FrameWithoutRequest);
BENCHMARK(BM_FrameWithRequestInFlight);

}  // namespace
