// Web requests against a real HTTP server on loopback: answers, errors, limits, redirects, pictures,
// the hand-over point in the frame and the request's lifetime.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/web/web_request.h"
#include "platform/engine/web/web_system.h"
#include "tests/support/loopback_server.h"

namespace {

using engine::web::WebRequest;
using engine::web::WebResult;
using qvtest::LoopbackAnswer;
using qvtest::LoopbackServer;

// Drives web requests from inside a game component and compares what its routine saw on resuming
// with what the loopback server was told to answer. The fixture's fetch() creates a Fetcher,
// start() launches Fetch(), and that routine sends, waits and copies the request's state into
// plain fields, because the request itself ends with the routine. Tests step the world until
// resumed is set and read the fields afterwards. Routes must be registered before the frames that
// send, and a test that needs its own limits has to call make() before its first fetch().
class Fetcher : public engine::Component {
  QV_COMPONENT(Fetcher)
 public:
  std::string url;
  bool image = false;
  bool sentDone = false;  // isDone() right after send: never, an answer waits for a frame
  bool resumed = false;
  uint64_t resumedFrame = 0;
  // Stays InProgress until the routine resumes, so a wait that ran out cannot pass for a finished
  // request.
  WebResult result = WebResult::InProgress;
  long status = 0;
  std::string text;
  std::string error;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  engine::Routine Fetch() {
    // The request is a local of the coroutine, so destroying the suspended routine destroys the
    // request too; the lifetime test depends on that.
    WebRequest www = image ? WebRequest::getImage(url) : WebRequest::get(url);
    // Sending and awaiting are separate steps so that isDone() can be sampled between them, before
    // any further frame has run.
    engine::Routine wait = www.send();
    sentDone = www.isDone();
    co_await std::move(wait);
    resumed = true;
    resumedFrame = world().time().frameCount();
    result = www.result();
    status = www.responseCode();
    text = www.text();
    error = www.error();
    // image() is null when there is no decoded picture; width and height then keep their 0, which
    // the 404 picture case checks.
    if (const engine::web::DecodedImage* px = www.image()) {
      width = px->width;
      height = px->height;
      rgba = px->rgba;
    }
  }

 protected:
  void start() override { startRoutine(Fetch(), "Fetch"); }
};

const engine::MethodTable& Fetcher::staticMethods() {
  // Built on first use and chained to the table of the Component base.
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

// Small limits that tests can cross cheaply: 65536 body bytes and 65536 pixels. The total timeout
// of 3 s stays below the 8 s that stepUntil() allows, so a request that times out still gets
// reported.
engine::web::WebDef testDef() {
  engine::web::WebDef def;
  def.loopbackOnly = true;
  def.connectTimeoutSeconds = 2.0;
  def.totalTimeoutSeconds = 3.0;
  def.maxBodyBytes = 64 * 1024;
  def.maxImagePixels = 256 * 256;
  return def;
}

// Members are destroyed in reverse order, so the world and its requests go before the server they
// talk to. The web pointer refers to a system inside the world and must not be used once the world
// is reset.
class WebRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
  }
  void make(engine::web::WebDef def = testDef()) {
    world = std::make_unique<engine::World>(engine::WorldDef{40});
    web = &world->addSystem<engine::WebSystem>(def);
  }
  // Creates a default world if the test has not made one. The address is filled in after
  // addComponent(), which works because start() runs in a later step; the request therefore does
  // not go out until the world is stepped.
  Fetcher& fetch(std::string url, bool image = false) {
    if (!world) make();
    auto& f = world->createObject("fetcher").addComponent<Fetcher>();
    f.url = std::move(url);
    f.image = image;
    return f;
  }
  // Steps frames (with a short real pause, so the worker gets time) until `done`, for at most 8 s.
  template <class F>
  bool stepUntil(F done) {
    // The condition is tested before the clock, so one that already holds costs no frame. A false
    // return means the time ran out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      world->step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  Fetcher& run(std::string url, bool image = false) {
    Fetcher& f = fetch(std::move(url), image);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. After a
    // timeout the caller still gets the Fetcher, with its fields at their defaults.
    EXPECT_TRUE(stepUntil([&] { return f.resumed; })) << f.url;
    return f;
  }

  LoopbackServer server;
  std::unique_ptr<engine::World> world;
  engine::WebSystem* web = nullptr;
};

TEST_F(WebRequests, ATextAnswerArrivesInAFrameAfterTheSend) {
  server.route("/hello", {.body = "hello there"});
  Fetcher& f = run(server.url("/hello"));
  EXPECT_FALSE(f.sentDone);
  EXPECT_EQ(f.result, WebResult::Success);
  EXPECT_EQ(f.status, 200);
  EXPECT_EQ(f.text, "hello there");
  EXPECT_EQ(f.error, "");
  EXPECT_GT(f.resumedFrame, 1u);
  EXPECT_EQ(server.hits("/hello"), 1);
  // Delivering the answer also takes the request off the client's count.
  EXPECT_EQ(web->client().inFlight(), 0u);
}

// Searches the Linux list of this process's memory mappings for the library's name. If the list
// cannot be opened the loop reads nothing and the answer is false.
bool libcurlLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libcurl") != std::string::npos) return true;
  return false;
}

TEST_F(WebRequests, LibcurlIsLoadedByTheFirstRequestThatLeavesTheProcess) {
  // CTest runs each case in a process of its own; a run of the whole binary may have loaded it before.
  if (libcurlLoaded()) GTEST_SKIP() << "an earlier test of this process made a request";
  // A world with a web system that has stepped a frame, but has sent nothing, must not have pulled
  // the library in.
  make();
  world->step();
  EXPECT_FALSE(libcurlLoaded());
  // A refused address does not need it either.
  Fetcher& refused = run("http://example.com/");
  EXPECT_EQ(refused.result, WebResult::ConnectionError);
  EXPECT_FALSE(libcurlLoaded());
  server.route("/hello", {.body = "hello there"});
  EXPECT_EQ(run(server.url("/hello")).text, "hello there");
  EXPECT_TRUE(libcurlLoaded());
}

TEST_F(WebRequests, WaitingForAnswersDeliversEachInTheFrameAfterItsSend) {
  // As headless runs do: however long the loopback answer takes in real time, the game sees it one frame on.
  server.route("/slow", {.body = "late", .delaySeconds = 0.2});
  auto def = testDef();
  def.waitForAnswers = true;
  make(def);
  const struct {
    std::string url;
    WebResult result;
  } cases[] = {
      {server.url("/slow"), WebResult::Success},
      {"http://127.0.0.1:" + std::to_string(qvtest::closedLoopbackPort()) + "/", WebResult::ConnectionError},
      {"http://example.com/", WebResult::ConnectionError},
  };
  // The cases run one after the other in the same world, each with exactly two steps and no pause.
  // The slow route takes 0.2 s of real time, so the second step has to block for it; the failing
  // addresses must keep the same one-frame rhythm as the success.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Fetcher& f = fetch(c.url);
    world->step();  // starts and sends
    EXPECT_FALSE(f.resumed);
    world->step();
    EXPECT_TRUE(f.resumed);
    EXPECT_EQ(f.result, c.result);
  }
  EXPECT_EQ(web->client().inFlight(), 0u);
}

TEST_F(WebRequests, TheAnswerIsHandedOverOnlyInsideAFrame) {
  server.route("/x", {.body = "x"});
  // Sent straight through the client, without a component or a started routine, so the test
  // decides when frames run.
  WebRequest www = WebRequest::get(server.url("/x"));
  make();
  engine::Routine wait = www.send(web->client());
  // Without frames the worker may finish, but nothing is delivered to the main thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(www.isDone());
  EXPECT_EQ(www.result(), WebResult::InProgress);
  EXPECT_TRUE(stepUntil([&] { return www.isDone(); }));
  EXPECT_EQ(www.text(), "x");
}

// One server answer with the outcome expected for it. An empty errorPart matches any message,
// because find("") returns 0, so rows that leave it empty check nothing about the error.
struct Outcome {
  const char* name;
  LoopbackAnswer answer;
  WebResult result;
  long status;
  const char* errorPart;
  const char* text = "";
};

TEST_F(WebRequests, ErrorsAndLimitsEachGiveTheirResult) {
  // One byte more than the cap of 65536; the row with exactly 65536 bytes must still succeed.
  const std::string big(64 * 1024 + 1, 'a');
  const Outcome cases[] = {
      {"not found", {.status = 404, .body = "nope"}, WebResult::ProtocolError, 404, "HTTP status 404", "nope"},
      {"server error", {.status = 500, .body = "oops"}, WebResult::ProtocolError, 500, "HTTP status 500", "oops"},
      {"no content", {.status = 204}, WebResult::Success, 204, ""},
      {"body over the cap with a length", {.body = big}, WebResult::DataProcessingError, 200, "larger than the 65536"},
      {"body over the cap, chunked",
       {.body = big, .chunked = true},
       WebResult::DataProcessingError,
       200,
       "larger than the 65536"},
      {"body at the cap, chunked", {.body = std::string(64 * 1024, 'b'), .chunked = true}, WebResult::Success, 200, ""},
      {"slow server", {.body = "late", .delaySeconds = 30}, WebResult::ConnectionError, 0, "timed out"},
  };
  engine::web::WebDef def = testDef();
  // Cuts the 30 s answer off after half a second, which keeps the test short.
  def.totalTimeoutSeconds = 0.5;
  make(def);
  std::vector<Fetcher*> fetchers;
  for (const Outcome& c : cases) {
    const std::string path = std::string("/") + c.name;
    std::string escaped;
    // Blanks and commas in the case name become underscores, since an address with a blank is
    // refused before it is sent: "body at the cap, chunked" gives "/body_at_the_cap__chunked",
    // with two underscores for the comma and the blank.
    for (char ch : path) escaped += ch == ' ' || ch == ',' ? '_' : ch;
    server.route(escaped, c.answer);
    fetchers.push_back(&fetch(server.url(escaped)));
  }
  // All requests are in flight together, so the test takes about as long as its slowest case.
  ASSERT_TRUE(stepUntil([&] {
    for (Fetcher* f : fetchers)
      if (!f->resumed) return false;
    return true;
  }));
  // Fetchers were pushed in table order, so the same index pairs each one with its row.
  for (size_t i = 0; i < fetchers.size(); ++i) {
    const Outcome& c = cases[i];
    const Fetcher& f = *fetchers[i];
    EXPECT_EQ(f.result, c.result) << c.name << ": " << f.error;
    EXPECT_EQ(f.status, c.status) << c.name;
    EXPECT_NE(f.error.find(c.errorPart), std::string::npos) << c.name << ": " << f.error;
    // Text is not compared for bodies over the cap, nor for long ones, whose rows leave text at
    // its empty default. The timed-out row is compared, and there the text must be empty although
    // the server had "late" to send.
    if (c.result != WebResult::DataProcessingError && c.answer.body.size() < 100) {
      EXPECT_EQ(f.text, c.text) << c.name;
    }
    // Covers the long body skipped above: all 65536 bytes must have arrived, and 0 for the 204.
    if (c.result == WebResult::Success) {
      EXPECT_EQ(f.text.size(), c.answer.body.size()) << c.name;
    }
  }
}

TEST_F(WebRequests, AClosedPortIsAConnectionError) {
  Fetcher& f = run("http://127.0.0.1:" + std::to_string(qvtest::closedLoopbackPort()) + "/CrosPromo/Fps/Quorvane");
  EXPECT_EQ(f.result, WebResult::ConnectionError);
  // Without an HTTP answer there is no status code, and 0 stands for that.
  EXPECT_EQ(f.status, 0);
  EXPECT_FALSE(f.error.empty());
}

// A refusal and a failed connection both end as ConnectionError, so the fragment of the error text
// is what shows that the address rule stopped the request. The loopback rows with other schemes
// show that a permitted host does not excuse the scheme.
TEST_F(WebRequests, RefusedAddressesNeverLeaveTheProcess) {
  const char* cases[][2] = {
      {"file:///etc/passwd", "scheme"},
      {"ftp://127.0.0.1/x", "scheme"},
      {"gopher://127.0.0.1/", "scheme"},
      {"", "empty"},
      {"http://example.com/CrosPromo/Fps/Quorvane", "only loopback"},
      {"http://10.0.0.1/", "only loopback"},
      {"http://127.0.0.1/a b", "holds ' '"},
  };
  make();
  std::vector<Fetcher*> fetchers;
  for (const auto& c : cases) fetchers.push_back(&fetch(c[0]));
  ASSERT_TRUE(stepUntil([&] {
    for (Fetcher* f : fetchers)
      if (!f->resumed) return false;
    return true;
  }));
  for (size_t i = 0; i < fetchers.size(); ++i) {
    EXPECT_EQ(fetchers[i]->result, WebResult::ConnectionError) << cases[i][0];
    EXPECT_NE(fetchers[i]->error.find(cases[i][1]), std::string::npos) << cases[i][0] << ": " << fetchers[i]->error;
  }
}

TEST_F(WebRequests, RedirectsAreFollowedAFewTimesAndOnlyToHttp) {
  server.route("/final", {.body = "arrived"});
  // The first hop names a relative target and the second an absolute one, so both forms are
  // resolved; two redirects stay within the limit of three.
  server.route("/hop1", {.status = 302, .headers = {{"Location", "/hop2"}}});
  server.route("/hop2", {.status = 301, .headers = {{"Location", server.url("/final")}}});
  server.route("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
  server.route("/tofile", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
  // The first address is on loopback and passes; the rule has to be applied again to the
  // redirect's target.
  server.route("/away", {.status = 307, .headers = {{"Location", "http://example.com/"}}});
  make();
  Fetcher& ok = fetch(server.url("/hop1"));
  Fetcher& loop = fetch(server.url("/loop"));
  Fetcher& file = fetch(server.url("/tofile"));
  Fetcher& away = fetch(server.url("/away"));
  ASSERT_TRUE(stepUntil([&] { return ok.resumed && loop.resumed && file.resumed && away.resumed; }));
  EXPECT_EQ(ok.result, WebResult::Success);
  EXPECT_EQ(ok.text, "arrived");
  EXPECT_EQ(loop.result, WebResult::ConnectionError);
  EXPECT_NE(loop.error.find("more than 3 redirects"), std::string::npos) << loop.error;
  EXPECT_EQ(server.hits("/loop"), 4);  // the first request and three redirects
  EXPECT_EQ(file.result, WebResult::ConnectionError);
  EXPECT_NE(file.error.find("refused"), std::string::npos) << file.error;
  EXPECT_EQ(away.result, WebResult::ConnectionError);
  EXPECT_NE(away.error.find("only loopback"), std::string::npos) << away.error;
}

TEST_F(WebRequests, PicturesDecodeWithinThePixelCap) {
  server.route("/ok.png", {.body = qvtest::pngBytes(4, 2, 10, 200, 30), .contentType = "image/png"});
  // A header claiming 256,000,000 pixels against a cap of 65536. The error quotes the claimed
  // size, which the reader can know without decoding any pixels.
  server.route("/huge.png", {.body = qvtest::pngHeaderClaiming(16000, 16000), .contentType = "image/png"});
  // A real picture just over the cap: 300 x 300 is 90,000 pixels, though neither side is extreme.
  server.route("/wide.png", {.body = qvtest::pngBytes(300, 300, 0, 0, 0), .contentType = "image/png"});
  server.route("/text.png", {.body = "<html>not a picture</html>", .contentType = "image/png"});
  // The status is judged before the picture: a 404 gives ProtocolError, not a decoding error.
  server.route("/gone.png", {.status = 404, .body = "gone"});
  make();
  Fetcher& ok = fetch(server.url("/ok.png"), true);
  Fetcher& huge = fetch(server.url("/huge.png"), true);
  Fetcher& wide = fetch(server.url("/wide.png"), true);
  Fetcher& text = fetch(server.url("/text.png"), true);
  Fetcher& gone = fetch(server.url("/gone.png"), true);
  ASSERT_TRUE(stepUntil([&] { return ok.resumed && huge.resumed && wide.resumed && text.resumed && gone.resumed; }));
  EXPECT_EQ(ok.result, WebResult::Success) << ok.error;
  EXPECT_EQ(ok.width, 4);
  EXPECT_EQ(ok.height, 2);
  // Four bytes a pixel, so 4 x 2 pixels make 32 bytes. The picture was made from three colour
  // values, and alpha comes out as 255.
  ASSERT_EQ(ok.rgba.size(), 4u * 2u * 4u);
  EXPECT_EQ(ok.rgba[0], 10);
  EXPECT_EQ(ok.rgba[1], 200);
  EXPECT_EQ(ok.rgba[2], 30);
  EXPECT_EQ(ok.rgba[3], 255);
  EXPECT_EQ(huge.result, WebResult::DataProcessingError);
  EXPECT_NE(huge.error.find("claims 16000 x 16000"), std::string::npos) << huge.error;
  EXPECT_EQ(wide.result, WebResult::DataProcessingError);
  EXPECT_NE(wide.error.find("claims 300 x 300"), std::string::npos) << wide.error;
  EXPECT_EQ(text.result, WebResult::DataProcessingError);
  EXPECT_EQ(gone.result, WebResult::ProtocolError);
  EXPECT_EQ(gone.width, 0);
}

TEST_F(WebRequests, ARequestEndsWithItsComponentAndItsWorld) {
  server.route("/slow", {.body = "late", .delaySeconds = 30});
  make();
  Fetcher& f = fetch(server.url("/slow"));
  // Waiting for the server's hit makes sure the request is really under way before its owner is
  // destroyed. The answer is delayed by 30 s, so it cannot finish first.
  ASSERT_TRUE(stepUntil([&] { return server.hits("/slow") == 1; }));
  EXPECT_EQ(web->client().inFlight(), 1u);
  world->destroy(f.gameObject());
  // The count is read after one more step; from here on f must not be touched, as its object is
  // gone.
  world->step();
  EXPECT_EQ(web->client().inFlight(), 0u);  // cancelled with the routine that held it

  // A request still in flight when the world goes: its component, its routine and the worker all
  // end with the world (the sanitizer build checks nothing is touched afterwards).
  Fetcher& g = fetch(server.url("/slow"));
  // Hits add up over the whole test, so the second request brings the count to 2.
  ASSERT_TRUE(stepUntil([&] { return server.hits("/slow") == 2; }));
  EXPECT_FALSE(g.resumed);
  world.reset();
}

TEST_F(WebRequests, WithoutAWebSystemARequestFailsAtOnce) {
  // Builds the world by hand because fetch() would otherwise call make(), which adds a web system.
  world = std::make_unique<engine::World>(engine::WorldDef{40});
  Fetcher& f = fetch(server.url("/x"));
  ASSERT_TRUE(stepUntil([&] { return f.resumed; }));
  EXPECT_EQ(f.result, WebResult::ConnectionError);
  EXPECT_NE(f.error.find("no web system"), std::string::npos);
  EXPECT_EQ(server.hits("/x"), 0);
}

}  // namespace
