// The player's own figure is hidden while the camera is pushed inside it, and shows again when the camera
// draws back.
#include <gtest/gtest.h>

#include "platform/art/humanoid.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/kit_player_body_animator.h"

namespace {

// Moves a camera around one standing figure and checks after a single frame whether its renderer
// is enabled. The same figure serves all cases in order, so a shown case after a hidden one also
// proves that hiding is undone.
TEST(KitPlayerBody, TheFigureHidesWhileTheCameraIsInsideItAndShowsWhenItDrawsBack) {
  engine::LogSink::setEcho(false);
  engine::World world{engine::WorldDef{40}};
  auto& model = world.createObject("PlayerModel");
  model.transform().setPosition({2.0f, 0.0f, 3.0f});
  engine::MeshRenderer& body = art::buildHumanoid(model);
  model.addComponent<kit::KitPlayerBodyAnimator>();
  auto& cam = world.createObject("Main Camera");
  // The test passes no camera to the animator; it just tags this one.
  cam.tag = "MainCamera";
  cam.addComponent<engine::Camera>();
  struct Case {
    glm::vec3 eye;
    bool shown;
    const char* where;
  };
  // The figure stands at (2, 0, 3) and smaller z is behind it: an eye at z 2.7 is 0.3 m away and
  // hides it, one at 2.2 is 0.8 m away and does not.
  for (const Case& c :
       {Case{{2.0f, 1.6f, 0.5f}, true, "2.5 m behind, at eye height"},
        Case{{2.0f, 1.5f, 2.7f}, false, "0.3 m behind the back"}, Case{{2.2f, 0.4f, 3.1f}, false, "in the legs"},
        Case{{2.0f, 2.9f, 3.0f}, true, "a metre over the helmet"},
        Case{{2.0f, 1.6f, 2.2f}, true, "0.8 m behind again"}}) {
    cam.transform().setPosition(c.eye);
    world.runFrames(1);
    EXPECT_EQ(body.enabled(), c.shown) << c.where;
  }
}

}  // namespace
