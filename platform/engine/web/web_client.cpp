// One worker thread runs a curl multi handle; the main thread queues requests and wakes it, and takes
// the finished answers once a frame. Redirects are followed here rather than by curl, so every hop
// passes the same address checks (http(s) only, loopback only in headless runs) before any lookup.
#include "platform/engine/web/web_client.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/url.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/web/curl_library.h"
#include "platform/engine/web/image_decode.h"
#include "platform/engine/web/transfer.h"

namespace engine::web {

// Carries web requests from the main thread to a curl worker and back. submit() checks the address
// and queues the transfer; run() picks it up, begin() and configure() start a hop, and complete()
// ends it or sends it on to a redirect. publish() then puts the transfer in `finished`, and
// handOver() moves its answer into `response`. One mutex guards both lists and the stop flag; the
// worker writes `pending` until it publishes, and the main thread reads it only afterwards.
WebDef webDefFromSettings(const Settings& settings, bool headless) {
  // The size, pixel and redirect limits are not read from the settings; they keep WebDef's own
  // defaults.
  WebDef def;
  def.connectTimeoutSeconds = settings.getFloat(setting::kWebConnectTimeout);
  def.totalTimeoutSeconds = settings.getFloat(setting::kWebTotalTimeout);
  def.loopbackOnly = headless;
  // Makes handOver() block until the answers are in, so a headless run does not depend on which
  // frame the network happens to finish in.
  def.waitForAnswers = headless;
  return def;
}

namespace detail {
namespace {

using Clock = std::chrono::steady_clock;

// Never returns 0, which curl takes as "no limit" for a whole transfer: 0.0004 s rounds to 0 and
// becomes 1 ms.
long millis(double seconds) { return std::max(1L, std::lround(seconds * 1000.0)); }

std::string secondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// One request on the worker: its curl handle and what has arrived so far.
struct Active {
  // Keeps the transfer alive while the worker uses it, even if the requester lets go of it.
  std::shared_ptr<Transfer> transfer;
  CURL* easy = nullptr;
  std::string url;  // the current hop
  int redirects = 0;
  // Covers the whole request, redirects included, not one hop.
  Clock::time_point deadline;
  std::string body;
  size_t cap = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// A body of exactly `cap` bytes passes. With a cap of 100 and 90 bytes held, a chunk of 20 would
// make 110, so nothing of it is kept. `tooLarge` lets complete() tell this abort from other write
// errors.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  const size_t n = size * count;
  if (a->body.size() + n > a->cap) {
    // A body without a length header is only caught here; returning short aborts the transfer.
    a->tooLarge = true;
    return 0;
  }
  a->body.append(data, n);
  return n;
}

}  // namespace

struct ClientCore {
  // Filled in before the worker exists, so both threads read it without the lock.
  WebDef def;
  const CurlLibrary* lib = nullptr;  // set, with `multi`, before the worker starts
  CURLM* multi = nullptr;
  bool started = false;  // main thread only
  // Guards `queued`, `finished` and `stopping`. Publishing under it also makes the worker's writes
  // to `pending` visible to the main thread.
  std::mutex mutex;
  std::vector<std::shared_ptr<Transfer>> queued;    // main -> worker
  std::vector<std::shared_ptr<Transfer>> finished;  // worker -> main
  std::condition_variable answered;                 // a transfer joined `finished`
  bool stopping = false;
  std::thread worker;
  size_t inFlight = 0;  // main thread only

  // An empty result means the address may be used. Both submit() and each redirect ask here, so a
  // rule added here covers every hop.
  std::string addressProblem(const std::string& url) const {
    const std::optional<HttpUrl> u = parseHttpUrl(url);
    if (!u) return httpUrlProblem(url);
    if (def.loopbackOnly && !isLoopbackHost(u->host)) return "this run reaches only loopback addresses";
    return {};
  }

  // Hands the transfer over for good: the caller must not write `pending` afterwards. Called by
  // the worker, and by submit() for requests that fail before reaching it.
  void publish(const std::shared_ptr<Transfer>& t) {
    {
      std::lock_guard lock(mutex);
      finished.push_back(t);
    }
    answered.notify_all();
  }

  // Leaves status and body as they are, so an error answer can still carry them.
  void fail(Active& a, WebResult result, std::string error) {
    a.transfer->pending.result = result;
    a.transfer->pending.error = std::move(error);
  }

  // Sets up the current hop; false (with the failure recorded) when there is no time left or curl
  // refuses an option.
  bool configure(Active& a) {
    // Each hop gets only the time that remains: with 30 s in total and 12 s spent on the first
    // hop, the second is given 18000 ms.
    const double left = std::chrono::duration<double>(a.deadline - Clock::now()).count();
    if (left <= 0.0) {
      fail(a, WebResult::ConnectionError, "timed out after " + secondsText(def.totalTimeoutSeconds) + " s");
      return false;
    }
    CURL* e = a.easy;
    a.body.clear();
    // complete() prefers this text over curl's generic message, so text from an earlier hop must
    // not linger.
    a.errorBuffer[0] = '\0';
    bool ok = lib->easy_setopt(e, CURLOPT_URL, a.url.c_str()) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // Keeps curl from using signals for its timeouts, which is unsafe in a process with several
    // threads.
    ok = ok && lib->easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(def.connectTimeoutSeconds)) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(left)) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(a.cap)) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_WRITEDATA, &a) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_ERRORBUFFER, a.errorBuffer) == CURLE_OK;
    ok = ok && lib->easy_setopt(e, CURLOPT_USERAGENT, "Quorvane/0.1") == CURLE_OK;
    if (def.loopbackOnly) ok = ok && lib->easy_setopt(e, CURLOPT_PROXY, "") == CURLE_OK;
    if (!ok) fail(a, WebResult::ConnectionError, "the web library refused a request option");
    return ok;
  }

  void begin(const std::shared_ptr<Transfer>& t, std::unordered_map<CURL*, std::unique_ptr<Active>>& active) {
    auto a = std::make_unique<Active>();
    a->transfer = t;
    a->url = t->url;
    a->cap = def.maxBodyBytes;
    // The clock starts when the worker picks the request up, not when it was submitted.
    a->deadline = Clock::now() +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(def.totalTimeoutSeconds));
    a->easy = lib->easy_init();
    if (a->easy == nullptr) {
      fail(*a, WebResult::ConnectionError, "the web library could not make a request");
      publish(t);
      return;
    }
    if (!configure(*a) || lib->multi_add_handle(multi, a->easy) != CURLM_OK) {
      // configure() records its own reason; a result still InProgress means that adding the handle
      // failed, which has none yet.
      if (t->pending.result == WebResult::InProgress) fail(*a, WebResult::ConnectionError, "could not start");
      lib->easy_cleanup(a->easy);
      publish(t);
      return;
    }
    CURL* key = a->easy;
    // Curl already holds raw pointers to this Active and its error buffer. Moving the unique_ptr
    // leaves the object at the same address, so they stay valid.
    active.emplace(key, std::move(a));
  }

  // A hop has ended. True when the request is finished; false when it goes on to a redirect.
  bool complete(Active& a, CURLcode code) {
    WebResponse& r = a.transfer->pending;
    long status = 0;
    lib->easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (code != CURLE_OK) {
      if (a.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        fail(a, WebResult::DataProcessingError,
             "the answer is larger than the " + std::to_string(def.maxBodyBytes) + " bytes allowed");
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        fail(a, WebResult::ConnectionError,
             std::string("timed out (") + (a.errorBuffer[0] != '\0' ? a.errorBuffer : lib->easy_strerror(code)) + ")");
      } else {
        fail(a, WebResult::ConnectionError, a.errorBuffer[0] != '\0' ? a.errorBuffer : lib->easy_strerror(code));
      }
      return true;
    }
    // A 3xx answer without a redirect target, such as 304, falls through and is finished like a
    // 2xx one.
    if (status >= 300 && status < 400) {
      char* location = nullptr;
      lib->easy_getinfo(a.easy, CURLINFO_REDIRECT_URL, &location);
      if (location != nullptr) {
        // With a limit of 5, five redirects are followed and the sixth fails.
        if (a.redirects >= def.maxRedirects) {
          fail(a, WebResult::ConnectionError, "more than " + std::to_string(def.maxRedirects) + " redirects");
          return true;
        }
        // Curl owns the string behind `location`, so it is copied before the handle is set up
        // again.
        const std::string next = location;
        if (const std::string problem = addressProblem(next); !problem.empty()) {
          fail(a, WebResult::ConnectionError, "redirect to '" + next + "' refused: " + problem);
          return true;
        }
        ++a.redirects;
        a.url = next;
        // A handle still in the multi cannot be added again, so it leaves before the next hop is
        // configured and started.
        lib->multi_remove_handle(multi, a.easy);
        if (!configure(a)) return true;
        if (lib->multi_add_handle(multi, a.easy) != CURLM_OK) {
          fail(a, WebResult::ConnectionError, "could not follow the redirect");
          return true;
        }
        return false;
      }
    }
    if (status >= 400) {
      // The body of an error status is kept, since servers often explain the failure there.
      r.body = std::move(a.body);
      fail(a, WebResult::ProtocolError, "HTTP status " + std::to_string(status));
      return true;
    }
    if (a.transfer->image) {
      // Decoding runs on the worker, which spares the main thread but holds up the other transfers
      // meanwhile.
      ImageDecodeResult decoded = decodeImage(a.body.data(), a.body.size(), def.maxImagePixels);
      if (!decoded.error.empty()) {
        fail(a, WebResult::DataProcessingError, std::move(decoded.error));
        return true;
      }
      r.image = std::move(decoded.image);
    } else {
      r.body = std::move(a.body);
    }
    r.result = WebResult::Success;
    return true;
  }

  void run() {
    std::unordered_map<CURL*, std::unique_ptr<Active>> active;
    // Erasing comes last because it frees the Active that curl's handle still points into.
    auto drop = [&](CURL* e) {
      lib->multi_remove_handle(multi, e);
      lib->easy_cleanup(e);
      active.erase(e);
    };
    for (;;) {
      std::vector<std::shared_ptr<Transfer>> incoming;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        incoming.swap(queued);
      }
      for (const auto& t : incoming)
        if (!t->cancelled.load()) begin(t, active);
      // Gathered first because drop() erases from the map being walked. Cancelled transfers are
      // not published; cancelTransfer() has already given them their answer.
      std::vector<CURL*> cancelled;
      for (const auto& [e, a] : active)
        if (a->transfer->cancelled.load()) cancelled.push_back(e);
      for (CURL* e : cancelled) drop(e);

      int running = 0;
      lib->multi_perform(multi, &running);
      // Copied out before any is handled, because removing a handle from the multi invalidates the
      // messages curl returned for it.
      std::vector<std::pair<CURL*, CURLcode>> done;
      int left = 0;
      while (CURLMsg* m = lib->multi_info_read(multi, &left)) {
        if (m->msg == CURLMSG_DONE) done.emplace_back(m->easy_handle, m->data.result);
      }
      for (const auto& [e, code] : done) {
        const auto it = active.find(e);
        if (it == active.end()) continue;
        if (!complete(*it->second, code)) continue;
        // Must precede drop(), which destroys the Active that `it` refers to.
        publish(it->second->transfer);
        drop(e);
      }
      if (!done.empty()) continue;  // a redirect may be ready to go at once
      // Sleeps until there is socket activity, a wakeup or one second has passed. A wakeup sent
      // before the poll begins still ends it at once, so a request queued just after the swap is
      // not left waiting.
      lib->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Easy handles must be gone before the destructor cleans up the multi. Requests cut off here
    // are not published.
    std::vector<CURL*> all;
    for (const auto& [e, a] : active) all.push_back(e);
    for (CURL* e : all) drop(e);
  }
};

}  // namespace detail

WebClient::WebClient(WebDef def) : core_(std::make_shared<detail::ClientCore>()) { core_->def = def; }

// The order matters: the flag is set before the wakeup so the worker sees it, and the worker is
// joined before the multi it uses is destroyed.
WebClient::~WebClient() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
  }
  if (core_->multi != nullptr) core_->lib->multi_wakeup(core_->multi);
  if (core_->worker.joinable()) core_->worker.join();
  if (core_->multi != nullptr) core_->lib->multi_cleanup(core_->multi);
  core_->multi = nullptr;
}

const WebDef& WebClient::def() const { return core_->def; }

size_t WebClient::inFlight() const { return core_->inFlight; }

void WebClient::submit(const std::shared_ptr<detail::Transfer>& t) {
  t->sent = true;
  t->client = core_;
  // Counted before any early return, because handOver() takes one off for refused requests too.
  ++core_->inFlight;
  // Refused addresses never reach the worker (nor libcurl); they finish at the next hand-over like any answer.
  if (const std::string problem = core_->addressProblem(t->url); !problem.empty()) {
    t->pending.result = WebResult::ConnectionError;
    t->pending.error = "refused '" + t->url.substr(0, 200) + "': " + problem;
    core_->publish(t);
    return;
  }
  // libcurl (and the TLS library under it) starts with the first request, not with the game: most runs
  // make none before their first frame.
  if (!core_->started) {
    // Set even when loading fails, so the attempt is not repeated and later requests fail with the
    // same reason.
    core_->started = true;
    core_->lib = detail::curlLibrary();
    if (core_->lib != nullptr) core_->multi = core_->lib->multi_init();
  }
  if (core_->multi == nullptr) {
    t->pending.result = WebResult::ConnectionError;
    t->pending.error = core_->lib == nullptr ? "the web library could not start: " + detail::curlLoadError()
                                             : "the web library could not start";
    core_->publish(t);
    return;
  }
  {
    std::lock_guard lock(core_->mutex);
    core_->queued.push_back(t);
  }
  // The thread holds a plain pointer to the core; the join in the destructor keeps the core alive
  // for as long as it runs. `lib` and `multi` are already set, so run() reads them without the
  // lock.
  if (!core_->worker.joinable()) core_->worker = std::thread([core = core_.get()] { core->run(); });
  core_->lib->multi_wakeup(core_->multi);
}

// Does nothing for a transfer that was not sent or is already done, so `inFlight` drops once per
// transfer. It writes `response` and leaves `pending` alone, which the worker may be filling at
// this moment.
void WebClient::cancelTransfer(const std::shared_ptr<detail::ClientCore>& core,
                               const std::shared_ptr<detail::Transfer>& t) {
  if (!t->sent || t->done) return;
  t->cancelled.store(true);
  t->done = true;
  t->response = {};
  t->response.result = WebResult::ConnectionError;
  t->response.error = "aborted";
  --core->inFlight;
  if (core->multi != nullptr) core->lib->multi_wakeup(core->multi);
}

// Returns how many answers were delivered; cancelled transfers are discarded without being
// counted.
int WebClient::handOver() {
  std::vector<std::shared_ptr<detail::Transfer>> ready;
  {
    std::unique_lock lock(core_->mutex);
    if (core_->def.waitForAnswers && core_->inFlight > 0) {
      // Every transfer still counted in flight publishes once: its answer, its error or its timeout. The
      // bound only guards against a fault here turning into a hang.
      const auto allAnswered = [&] {
        // Cancelled transfers have already left `inFlight`, so they must not count here either:
        // with two in flight, one live and one cancelled entry give 1, and the wait goes on.
        size_t live = 0;
        for (const auto& t : core_->finished) live += t->cancelled.load() || t->done ? 0 : 1;
        return live >= core_->inFlight;
      };
      const double bound = core_->def.totalTimeoutSeconds + 5.0;
      core_->answered.wait_for(lock, std::chrono::duration<double>(bound), allAnswered);
    }
    // Swapping under the lock lets the answers be delivered without holding up the worker.
    ready.swap(core_->finished);
  }
  int n = 0;
  for (const auto& t : ready) {
    if (t->cancelled.load() || t->done) continue;
    t->response = std::move(t->pending);
    t->done = true;
    --core_->inFlight;
    ++n;
  }
  return n;
}

}  // namespace engine::web
