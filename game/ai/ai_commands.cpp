// The operations through which the player and the kit steer an enemy agent: the use-key command with its
// responses and joke counting, and the debug shapes. GoToPosition, ChangeFaction and the spawner's calls are the
// kit base's (kit::NpcAgent) as they stand.
#include "game/ai/ai.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/debug_draw.h"

namespace game {

// Answers the player's use key and draws the agent's sight for debugging. A press can toggle
// between following and staying, with a turn toward the player and a spoken reply, and quick
// repeated presses build up to a joke. Both parts share the voice source, so replies are held back
// while jokePlaying reports that the joke's time is still running.
bool AI::jokePlaying() const { return config_.jokeFx && !(jokePlayTime + config_.jokeFx->length() < now()); }

// A draw above 0.5 picks the first clip, otherwise the second. If the picked one is missing,
// playVoice stays silent.
void AI::respond(const engine::audio::ClipPtr& a, const engine::audio::ClipPtr& b) {
  if ((!a && !b) || jokePlaying()) return;
  playVoice(engine::random().value() > 0.5f ? a : b, config_.vocalVol);
}

void AI::CommandNPC() {
  const float t = now();
  if (factionNum == 1 && followOnUse && t > commandedTime + kCommandRepeat) {
    orderedMove = false;
    // A leftover cancel request would end the new turn before its first frame.
    cancelRotate = false;
    commandedTime = t;
    if (attackFinished && !rotating)
      if (engine::Transform* player = playerTransform.get()) startRotateTowards(player->position(), 10.0f, 2.0f, false);
    if (followPlayer) {
      respond(config_.stayFx1, config_.stayFx2);
      // The place where it was told to stay becomes the position to hold.
      holdPosition = transform().position();
      followPlayer = false;
    } else {
      respond(config_.followFx1, config_.followFx2);
      followPlayer = true;
    }
  }

  if (!config_.jokeFx || factionNum != 1 || !followOnUse) return;
  // Starts a new series, so the first press always passes the time test below.
  if (jokeCount == 0) jokeTime = t;
  if (t < jokeTime + kCommandRepeat) {
    jokeTime = t;
    ++jokeCount;
    // With jokeActivate at 3, three presses return here and the fourth plays the joke, provided
    // each comes less than 0.5 s after the one before.
    if (jokeCount <= config_.jokeActivate) return;
    const engine::audio::ClipPtr& joke =
        config_.jokeFx2 && !(engine::random().value() > 0.5f) ? config_.jokeFx2 : config_.jokeFx;
    playVoice(joke, config_.vocalVol);
    jokePlayTime = t;
  }
  // Reached after a joke or a press that came too late; the late press itself is not counted.
  jokeCount = 0;
}

void AI::drawGizmos() const {
  engine::DebugDraw* draw = engine::DebugDraw::current();
  if (draw == nullptr) return;
  constexpr float kRadius = 0.2f;
  const glm::vec3 position = transform().position();
  // upVec is zero until the NPC is enabled, and the eye would then be drawn at its feet.
  const glm::vec3 up = upVec == glm::vec3(0.0f) ? engine::math::kUp : upVec;
  const glm::vec3 eye = position + up * eyeHeight;
  draw->sphere(position, kRadius, engine::colors::kYellow);
  draw->sphere(eye, kRadius, engine::colors::kRed);
  // Red means something in searchMask lies between the eye and the last aim point.
  const bool lineBlocked = engine::Physics::linecast(eye, lastVisibleTargetPosition, searchMask);
  draw->line(eye, lastVisibleTargetPosition, lineBlocked ? engine::colors::kRed : engine::colors::kGreen);
  draw->sphere(lastVisibleTargetPosition, kRadius, lineBlocked ? engine::colors::kRed : engine::colors::kGreen);
  if (const engine::Transform* t = target.get())
    draw->line(eye, t->position() + up * targetEyeHeight, engine::colors::kYellow);
  draw->sphere(eye + transform().forward() * 0.6f, kRadius, engine::colors::kGreen);
  // The two blue spheres show the agent's width at eye height, or 0.5 to each side without an
  // agent.
  const float side = agent ? agent->radius() : 0.5f;
  draw->sphere(eye - transform().right() * side, kRadius, engine::colors::kBlue);
  draw->sphere(eye + transform().right() * side, kRadius, engine::colors::kBlue);
}

}  // namespace game
