// The gameplay event channel: when posts are delivered in the frame, who hears them, and posts without a channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"

namespace {

using engine::GameplayEvent;
using engine::GameplayEvents;

// Posts from the callback named by `postIn` and writes down, per event it hears, the frame and the routine step's
// count at that moment, so a test can tell which phase delivered it.
class Poster : public engine::Component {
  QV_COMPONENT(Poster)
 public:
  // Cleared by post(), so setting it once gives one event, however many frames follow.
  std::string postIn;
  int routineSteps = 0;

  // Adds one, then waits for the next frame, without end. The count therefore shows how often the
  // routines have run by the time an event is heard.
  engine::Routine Count() {
    for (;;) {
      ++routineSteps;
      co_await engine::nextFrame();
    }
  }

 protected:
  void update() override {
    if (postIn == "update") post();
  }
  void lateUpdate() override {
    if (postIn == "lateUpdate") post();
  }

 private:
  void post() {
    // The event carries this object's position and the object itself as its source, which the
    // first test checks against the shooter set up at (1, 2, 3).
    GameplayEvents::post(world(), GameplayEvent::shot(transform().position(), &gameObject(), false, false));
    postIn.clear();
  }
};

const engine::MethodTable& Poster::staticMethods() {
  // Built on the first call and kept from then on. It links to the base class table and adds no
  // entries of its own.
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// The event is stored as a copy, because the callback gets only a reference and the tests look at
// it after the step has ended.
struct Heard {
  uint64_t frame;
  int routineSteps;
  GameplayEvent event;
};

struct Channel : ::testing::Test {
  // The channel is added to the world first, since a post finds it through the world and is
  // dropped when there is none. One step passes before the routine starts and the listener is
  // added.
  void SetUp() override {
    channel = &world.addSystem<GameplayEvents>();
    auto& go = world.createObject("Shooter");
    go.transform().setPosition({1.0f, 2.0f, 3.0f});
    poster = &go.addComponent<Poster>();
    world.step();
    poster->startRoutine(poster->Count(), "Count");
    // The listener is tied to the poster component, so whether that component is enabled or still
    // exists decides if the callback runs.
    channel->listen(*poster, [this](const GameplayEvent& e) {
      heard.push_back({world.time().frameCount(), poster->routineSteps, e});
    });
  }

  engine::World world{engine::WorldDef{40}};
  GameplayEvents* channel = nullptr;
  Poster* poster = nullptr;
  std::vector<Heard> heard;
};

TEST_F(Channel, PostsInUpdateArriveAfterTheRoutinesOfTheSameFrame) {
  poster->postIn = "update";
  // Taken just before the step, so the test does not depend on how often the routine ran during
  // the set-up.
  const int stepsBefore = poster->routineSteps;
  world.step();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].frame, world.time().frameCount());
  EXPECT_EQ(heard[0].routineSteps, stepsBefore + 1);  // this frame's routines had already run
  EXPECT_EQ(heard[0].event.kind, engine::GameplayEventKind::ShotFired);
  EXPECT_EQ(heard[0].event.position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(heard[0].event.source.get(), &poster->gameObject());
  EXPECT_FLOAT_EQ(heard[0].event.time, world.time().time());
  EXPECT_EQ(channel->deliveredCount(), 1u);
}

TEST_F(Channel, PostsInLateUpdateWaitForTheNextFrame) {
  poster->postIn = "lateUpdate";
  world.step();
  EXPECT_TRUE(heard.empty());
  // The frame's delivery was already over when lateUpdate posted, so the event is held in the
  // channel instead of being lost.
  EXPECT_EQ(channel->pending().size(), 1u);
  // Read before the second step, so it still names the frame of the post.
  const uint64_t postedIn = world.time().frameCount();
  world.step();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].frame, postedIn + 1);
}

TEST_F(Channel, SwitchedOffOrDestroyedListenersHearNothingAndPostsWithoutAChannelAreDropped) {
  auto& other = world.createObject("Other").addComponent<Poster>();
  int otherHeard = 0;
  channel->listen(other, [&](const GameplayEvent&) { ++otherHeard; });
  EXPECT_EQ(channel->listenerCount(), 2u);

  // Switching off only skips the listener at delivery and leaves it registered, which is why one
  // listener is still counted at the end.
  poster->setEnabled(false);
  GameplayEvents::post(world, GameplayEvent::death({0, 0, 0}, nullptr, true));
  world.step();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(otherHeard, 1);

  world.destroy(other.gameObject());
  // A full step passes before the next post, so the result does not depend on when within a frame
  // the destroyed object is removed.
  world.step();
  GameplayEvents::post(world, GameplayEvent::explosion({0, 0, 0}, 5.0f, nullptr, false));
  world.step();
  EXPECT_EQ(otherHeard, 1);
  EXPECT_EQ(channel->listenerCount(), 1u);

  engine::World bare(engine::WorldDef{40});
  GameplayEvents::post(bare, GameplayEvent::death({0, 0, 0}, nullptr, false));  // nothing to hold it: no effect
  EXPECT_EQ(GameplayEvents::of(bare), nullptr);
}

TEST_F(Channel, AFilteredListenerHearsOnlyTheKindsAndSourcesItAskedFor) {
  std::vector<GameplayEvent> player, blasts;
  // A filter starts with all kinds allowed, so the unwanted ones are switched off. The two filters
  // here are on the same component, which may listen more than once.
  engine::GameplayEventFilter playerShots;
  playerShots.explosions = playerShots.deaths = false;
  playerShots.byPlayerOnly = true;
  channel->listen(
      *poster, [&](const GameplayEvent& e) { player.push_back(e); }, playerShots);
  engine::GameplayEventFilter onlyBlasts;
  onlyBlasts.shots = onlyBlasts.deaths = false;
  channel->listen(
      *poster, [&](const GameplayEvent& e) { blasts.push_back(e); }, onlyBlasts);
  GameplayEvents::post(world, GameplayEvent::shot({0, 0, 0}, nullptr, false, false));  // an NPC's shot
  GameplayEvents::post(world, GameplayEvent::shot({1, 0, 0}, nullptr, true, true));    // the player's
  GameplayEvents::post(world, GameplayEvent::explosion({2, 0, 0}, 4.0f, nullptr, false));
  GameplayEvents::post(world, GameplayEvent::death({3, 0, 0}, nullptr, true));
  // Of the four events, the first filter passes only the shot at x = 1 and the second only the
  // explosion at x = 2. The listener from the set-up gets all four.
  world.step();
  ASSERT_EQ(player.size(), 1u);
  EXPECT_EQ(player[0].position.x, 1.0f);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0].kind, engine::GameplayEventKind::Explosion);
  EXPECT_EQ(heard.size(), 4u);  // the unfiltered listener hears everything
  EXPECT_EQ(channel->listenerCount(), 3u);
}

TEST_F(Channel, AListenerThatPostsOrUnlistensDuringDeliveryIsSafe) {
  int echoes = 0;
  // The number is known only after listen() returns, so the callback captures the variable by
  // reference and reads it during the step.
  int id = 0;
  id = channel->listen(*poster, [&](const GameplayEvent& e) {
    if (e.kind == engine::GameplayEventKind::ShotFired) {
      ++echoes;
      GameplayEvents::post(world, GameplayEvent::death(e.position, nullptr, false));  // answered next frame
      // Takes effect at once, within the running delivery: the second shot is already queued but
      // no longer reaches this listener.
      channel->unlisten(id);
    }
  });
  GameplayEvents::post(world, GameplayEvent::shot({0, 0, 0}, nullptr, true, false));
  // The last argument differs from the first shot's, so the `silent` check below can tell that the
  // second shot arrived second.
  GameplayEvents::post(world, GameplayEvent::shot({0, 0, 0}, nullptr, true, true));
  world.step();
  EXPECT_EQ(echoes, 1);  // gone from the second event on
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[1].event.silent);
  world.step();
  // The two shots and the death posted during their delivery, which had to wait for this step so
  // that answering an event cannot prolong the delivery that caused it.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2].event.kind, engine::GameplayEventKind::Death);
}

}  // namespace
