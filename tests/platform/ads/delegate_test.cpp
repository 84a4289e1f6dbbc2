// The multicast callbacks: order, removal by token (also during a round), handlers added during a
// round, failing handlers, and the SDK accessor with its stand-in.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/delegate.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace {

TEST(Delegate, CallsInOrderAndRemovesByToken) {
  ads::Delegate<int> d;
  std::vector<std::string> calls;
  const ads::DelegateToken a = d.add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  const ads::DelegateToken b = d.add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  const ads::DelegateToken c = d.add([&](int v) { calls.push_back("c" + std::to_string(v)); });
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  d.invoke(1);
  EXPECT_TRUE(d.remove(b));
  EXPECT_FALSE(d.remove(b));
  // 0 is also what add() returns for an empty function below, so it can stand for no handler, and
  // removing it finds nothing.
  EXPECT_FALSE(d.remove(0));
  d.invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
  EXPECT_EQ(d.tokens(), (std::vector<ads::DelegateToken>{a, c}));
  EXPECT_EQ(d.add({}), 0u);
  EXPECT_EQ(d.size(), 2u);
}

TEST(Delegate, TokensIncreaseAcrossDelegates) {
  ads::Delegate<> first;
  ads::Delegate<const std::string&> second;
  // The adds alternate between two delegates of different signatures, so t1 < t2 < t3 shows that
  // tokens are not numbered per delegate.
  const ads::DelegateToken t1 = second.add([](const std::string&) {});
  const ads::DelegateToken t2 = first.add([] {});
  const ads::DelegateToken t3 = second.add([](const std::string&) {});
  EXPECT_LT(t1, t2);
  EXPECT_LT(t2, t3);
}

TEST(Delegate, RemovalDuringARoundSkipsAndAdditionsWaitForTheNext) {
  ads::Delegate<> d;
  std::vector<std::string> calls;
  // Captured by reference: the first handler is added before this token exists, and reads its
  // final value when the round runs.
  ads::DelegateToken later = 0;
  d.add([&] {
    calls.push_back("first");
    d.remove(later);
    // The list holds one entry only in the first round. In the second it holds two by now, so no
    // further handler is added and the result is first, first, added.
    if (calls.size() == 1) d.add([&] { calls.push_back("added"); });
  });
  later = d.add([&] { calls.push_back("removed"); });
  d.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  d.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Delegate, AFailingHandlerIsLoggedAndTheRoundGoesOn) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  ads::Delegate<> d;
  int reached = 0;
  // The throwing handler comes first, so reached == 1 shows that the round went on past it.
  d.add([] { throw std::runtime_error("boom"); });
  d.add([&] { ++reached; });
  d.invoke();
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(engine::LogSink::contains("ad callback handler: boom"));
}

TEST(AdSdkAccess, StandInUntilInstalledAndUninstalledWhenDestroyed) {
  engine::LogSink::setEcho(false);
  ads::useAdSdk(nullptr);
  ads::AdSdk& standIn = ads::adSdk();
  EXPECT_FALSE(ads::isInstalled(&standIn));
  standIn.loadRewardedVideo("default");
  EXPECT_FALSE(standIn.isRewardedVideoReady("default"));
  EXPECT_TRUE(standIn.userId().empty());
  {
    engine::World world({40});
    ads::LocalAdNetwork net(world);
    ads::useAdSdk(&net);
    EXPECT_EQ(&ads::adSdk(), &net);
    EXPECT_TRUE(ads::isInstalled(&net));
    std::weak_ptr<const void> life = net.lifetime();
    EXPECT_FALSE(life.expired());
  }
  EXPECT_EQ(&ads::adSdk(), &standIn);
}

}  // namespace
