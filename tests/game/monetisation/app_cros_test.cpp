// The cross-promotion against a real HTTP server on loopback: a good answer, an error status, a body
// that is not JSON, members in another letter case, a failing picture link, an unreachable host, a
// slow server, an oversized body, a picture claiming huge dimensions, links that must never be
// opened, and the component dying while its request is in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/monetisation/app_cros.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/web/web_system.h"
#include "tests/support/loopback_server.h"
#include "tests/support/process_state.h"

namespace {

using qvtest::LoopbackAnswer;

const std::string kPath = "/CrosPromo/Fps/Quorvane";

class CrossPromo : public ::testing::Test {
 protected:
  // The reset comes first so that nothing left by an earlier test reaches the settings made here.
  // The host has to be stored before make() builds the component, and a test that needs another
  // host calls useHost again before its own make().
  void SetUp() override {
    qvtest::resetProcessState();
    useHost(server.base());
    picture = qvtest::pngBytes(8, 4, 200, 30, 40);
    server.route("/promo.png", {.body = picture, .contentType = "image/png"});
  }
  void TearDown() override {
    engine::Application::reset();
    engine::Settings::setCurrent(engine::Settings());
  }
  // Parses an empty settings text with one override and installs the result as the process-wide
  // settings, replacing the previous ones whole. A failed ASSERT_TRUE leaves only this helper, not
  // the test that called it.
  void useHost(const std::string& host) {
    engine::Settings::LoadResult r = engine::Settings::parse("", "test", {"crosspromo.host=" + host});
    ASSERT_TRUE(r.settings) << r.error;
    engine::Settings::setCurrent(std::move(*r.settings));
  }
  // Both links are pasted between the quotes unescaped, so a caller whose link may hold a quote or
  // a backslash must escape it first.
  std::string answer(const std::string& image, const std::string& app) const {
    return R"({"ImageURL": ")" + image + R"(", "AppUrl": ")" + app + R"("})";
  }
  // A world with the web system, and the promotion's picture, button and component.
  game::appCros& make(double totalTimeout = 3.0) {
    engine::web::WebDef def;
    def.loopbackOnly = true;
    def.totalTimeoutSeconds = totalTimeout;
    // 262,144 bytes: the padded answer of more than 307,200 bytes goes over this, while the other
    // answers stay far below it.
    def.maxBodyBytes = 256 * 1024;
    // 1,048,576 pixels: the 8 by 4 picture counts 32, the one claiming 16000 by 16000 counts
    // 256,000,000.
    def.maxImagePixels = 1024 * 1024;
    // Destroys the old world before the new one is constructed; the assignment alone would build
    // the second while the first still lived. After this line, component references and pointers
    // from an earlier make() are dangling.
    world.reset();
    world = std::make_unique<engine::World>(engine::WorldDef{40});
    world->addSystem<engine::WebSystem>(def);
    auto& promo = world->createObject("Promo");
    image = &promo.addComponent<engine::Image>();
    button = &promo.addComponent<engine::Button>();
    auto& cros = world->createObject("CrossPromo").addComponent<game::appCros>();
    // Only the picture is handed over. promoButton stays unassigned here, and the first test
    // checks that it ends up as the button beside that picture.
    cros.uiRawImage = *image;
    return cros;
  }
  // Steps frames (with a short real pause for the worker) until the promotion has settled: a picture
  // arrived or one of its failure lines was written; at most 8 s.
  void settle(const game::appCros& cros) {
    // Measured on the real clock, because the answer comes over a real socket and not in simulated
    // time. Running out of time is no failure in itself; the checks after settle() catch it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::chrono::steady_clock::now() < end) {
      world->step();
      if (cros.tapHandlers() > 0 || engine::LogSink::contains("no internet") ||
          engine::LogSink::contains("Error image") || warned())
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A few more frames after the first sign of an outcome, so that a second log line or a second
    // handler would show up before the tests count them.
    world->runFrames(3);
  }
  bool warned() const {
    for (const engine::LogEntry& e : engine::LogSink::entries())
      if (e.text.starts_with("appCros: the promotion answer is")) return true;
    return false;
  }
  // Checks the failure from three sides: the component's own count, the button's listeners and the
  // image's pixels.
  void expectNoPicture(const game::appCros& cros) {
    EXPECT_EQ(cros.tapHandlers(), 0);
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    EXPECT_FALSE(image->pixels());
  }

  // Declared before the world and therefore destroyed after it, so the server outlives the web
  // system that talks to it.
  qvtest::LoopbackServer server;
  std::unique_ptr<engine::World> world;
  engine::Image* image = nullptr;
  engine::Button* button = nullptr;
  std::string picture;
};

TEST_F(CrossPromo, AGoodAnswerShowsThePictureAndEveryTapOpensTheLink) {
  const std::string app = "https://store.example/details?id=com.other.game&ref=quorvane";
  server.route(kPath, {.body = answer(server.url("/promo.png"), app), .contentType = "application/json"});
  game::appCros& cros = make();
  settle(cros);
  EXPECT_EQ(server.hits(kPath), 1);
  EXPECT_EQ(server.hits("/promo.png"), 1);
  EXPECT_EQ(cros.promoButton.get(), button);
  ASSERT_TRUE(image->pixels());
  EXPECT_EQ(image->pixels()->width, 8);
  EXPECT_EQ(image->pixels()->height, 4);
  // The first byte is the red value 200 given to pngBytes in SetUp, which shows that the served
  // picture was decoded and not merely some image of the same size.
  EXPECT_EQ(image->pixels()->rgba[0], 200);
  EXPECT_EQ(cros.tapHandlers(), 1);
  EXPECT_FALSE(engine::LogSink::contains("no internet"));
  EXPECT_FALSE(engine::LogSink::contains("Error image"));
  button->click();
  button->click();
  EXPECT_EQ(engine::Application::openedUrls(), (std::vector<std::string>{app, app}));
  // One line with the link for each of the two taps; loading the promotion must not log the link,
  // or the count would be higher.
  EXPECT_EQ(engine::LogSink::count(app), 2);
  // One fetch per start: staying in the scene asks nothing more.
  world->runSeconds(2.0);
  EXPECT_EQ(server.hits(kPath), 1);
  EXPECT_EQ(cros.tapHandlers(), 1);
}

TEST_F(CrossPromo, ATrailingSlashInTheHostDoesNotDoubleThePath) {
  server.route(kPath, {.body = answer(server.url("/promo.png"), "https://x.example/")});
  // The path begins with a slash itself, so plain joining would ask for
  // "//CrosPromo/Fps/Quorvane", which is not the routed path, and the hit count below would stay
  // 0.
  useHost(server.base() + "/");
  game::appCros& cros = make();
  settle(cros);
  EXPECT_EQ(server.hits(kPath), 1);
  EXPECT_EQ(cros.tapHandlers(), 1);
}

struct Failure {
  const char* name;
  LoopbackAnswer service;
  const char* line;  // the one debug line the failure writes; empty: the answer is refused as not JSON
};

TEST_F(CrossPromo, EachFailureLeavesTheSceneAsItWas) {
  const std::string huge = qvtest::pngHeaderClaiming(16000, 16000);
  server.route("/huge.png", {.body = huge, .contentType = "image/png"});
  server.route("/broken.png", {.body = "not a picture", .contentType = "image/png"});
  // Most bodies carry a usable answer, so that just the named fault can cause the failure. The
  // oversized one is valid JSON too, since leading spaces are allowed, and fails on its length
  // alone.
  const Failure cases[] = {
      {"an error status",
       {.status = 500, .body = answer(server.url("/promo.png"), "https://x.example/")},
       "no internet"},
      {"not found", {.status = 404, .body = "gone"}, "no internet"},
      {"a body that is not JSON", {.body = "<html>hello</html>"}, ""},
      {"a JSON array", {.body = R"(["ImageURL", "AppUrl"])"}, ""},
      {"members in another letter case",
       {.body = R"({"imageURL": ")" + server.url("/promo.png") + R"(", "appurl": "https://x.example/"})"},
       "Error image"},
      {"members missing", {.body = "{}"}, "Error image"},
      {"a picture link that fails", {.body = answer(server.url("/missing.png"), "https://x.example/")}, "Error image"},
      {"a picture link to another scheme", {.body = answer("file:///etc/passwd", "https://x.example/")}, "Error image"},
      {"a picture that is not one", {.body = answer(server.url("/broken.png"), "https://x.example/")}, "Error image"},
      {"a picture claiming huge dimensions",
       {.body = answer(server.url("/huge.png"), "https://x.example/")},
       "Error image"},
      {"an oversized answer",
       {.body = std::string(300 * 1024, ' ') + answer(server.url("/promo.png"), "x")},
       "no internet"},
      {"a slow server",
       {.body = answer(server.url("/promo.png"), "https://x.example/"), .delaySeconds = 30},
       "no internet"},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    // settle() and the counts below read the whole log, so a line from the previous case would end
    // the wait at once and be counted again.
    engine::LogSink::clear();
    server.route(kPath, c.service);
    // 0.6 s is far below the 30 s delay of the slow server, so that case ends by timeout well
    // within the 8 s settle() allows.
    game::appCros& cros = make(0.6);
    settle(cros);
    expectNoPicture(cros);
    if (*c.line != '\0') {
      EXPECT_EQ(engine::LogSink::count(c.line), 1);
    } else {
      EXPECT_TRUE(warned());
      EXPECT_FALSE(engine::LogSink::contains("no internet"));
      EXPECT_FALSE(engine::LogSink::contains("Error image"));
    }
    button->click();
    EXPECT_TRUE(engine::Application::openedUrls().empty());
  }
}

TEST_F(CrossPromo, AnUnreachableHostIsNoInternet) {
  useHost("http://127.0.0.1:" + std::to_string(qvtest::closedLoopbackPort()));
  game::appCros& cros = make();
  settle(cros);
  EXPECT_EQ(engine::LogSink::count("no internet"), 1);
  expectNoPicture(cros);
}

TEST_F(CrossPromo, AHostBeyondLoopbackIsNeverAskedInAHeadlessRun) {
  // The web system is built with loopbackOnly, so this host ends in the same debug line as a
  // network failure.
  useHost("http://promo.example.com");
  game::appCros& cros = make();
  settle(cros);
  EXPECT_EQ(engine::LogSink::count("no internet"), 1);
  expectNoPicture(cros);
}

TEST_F(CrossPromo, LinksThatAreNotPlainHttpAreNeverOpened) {
  for (const char* app :
       {"javascript:alert(1)", "file:///etc/passwd", "intent://x#Intent;end",
        "https://x.example/`touch${IFS}/tmp/qv_pwned`", "https://x.example/a b;rm -rf ~", "--help", ""}) {
    SCOPED_TRACE(app);
    engine::LogSink::clear();
    engine::Application::reset();
    std::vector<std::string> handed;
    engine::Application::setUrlOpener([&](const std::string& url) { handed.push_back(url); });
    std::string quoted;
    // Escapes quotes and backslashes for answer(): a"b becomes a\"b in the JSON and is read back
    // as a"b.
    for (const char* p = app; *p != '\0'; ++p)
      quoted += *p == '"' || *p == '\\' ? std::string("\\") + *p : std::string(1, *p);
    server.route(kPath, {.body = answer(server.url("/promo.png"), quoted)});
    game::appCros& cros = make();
    settle(cros);
    // A handler is present even for the empty link: the link is judged at the tap, not when the
    // answer arrives.
    ASSERT_EQ(cros.tapHandlers(), 1);  // the picture itself is fine
    button->click();
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(engine::Application::openedUrls().empty());
    bool refused = false;
    for (const engine::LogEntry& e : engine::LogSink::entries())
      refused |= e.level == engine::LogLevel::Error && e.text.starts_with("openUrl: refusing");
    EXPECT_TRUE(refused);
  }
}

TEST_F(CrossPromo, TheRequestDiesWithTheComponent) {
  server.route(kPath, {.body = answer(server.url("/promo.png"), "https://x.example/"), .delaySeconds = 30});
  // With a 20 s limit against a 30 s delay, neither an answer nor a timeout can come during the 8
  // s wait, so the request is still open when the component is destroyed.
  game::appCros& cros = make(20.0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  // Waits for the server to count the request; destroying the component earlier could pass without
  // any request having been sent.
  while (server.hits(kPath) == 0 && std::chrono::steady_clock::now() < end) {
    world->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(server.hits(kPath), 1);
  world->destroy(cros.gameObject());
  world->runFrames(5);
  EXPECT_EQ(world->system<engine::WebSystem>()->client().inFlight(), 0u);
  EXPECT_FALSE(engine::LogSink::contains("no internet"));
  // The button sits on the "Promo" object, not on the destroyed one, so the pointer is still valid
  // here.
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST(PromoData, ReadsTheTwoMembersByTheirExactNames) {
  const std::optional<game::Data> d =
      game::parsePromoData(R"({"AppUrl": "https://a.example/", "ImageURL": "http://i.example/p.png", "x": 1})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ImageURL, "http://i.example/p.png");
  EXPECT_EQ(d->AppUrl, "https://a.example/");
  // Members that don't match leave empty strings but still give a result, which is why such
  // answers end in "Error image" above and not in the refusal for a body that is not JSON.
  const std::optional<game::Data> lower = game::parsePromoData(R"({"imageurl": "a", "APPURL": "b"})");
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->ImageURL, "");
  EXPECT_EQ(lower->AppUrl, "");
  std::string error;
  EXPECT_FALSE(game::parsePromoData("ImageURL=a&AppUrl=b", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
