// The reward ladder down the left of the home panel, its announcement popup, and the promotion
// picture on the right.
#include "app/menu_extras.h"

#include <string>

#include "game/monetisation/app_cros.h"
#include "game/monetisation/time_reward.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text_binding.h"
#include "platform/engine/ui/ui_builder.h"

namespace app {
namespace {

using engine::Anchor;
using engine::UiLayout;

// Adds the reward ladder, its popup and the promotion picture to a menu whose canvas and home
// panel already exist. One TimeRewardTest component is handed the day icons and the popup, and the
// popup's button calls back into it. The popup's wording is not set by that component: bindings
// work it out from the saved collection count. In the same way the promotion caption watches the
// size of the picture that appCros is given.
constexpr glm::vec4 kSlotColor{0.16f, 0.17f, 0.21f, 1.0f};
constexpr glm::vec4 kGold{0.95f, 0.72f, 0.18f, 1.0f};
constexpr glm::vec4 kBoxColor{0.09f, 0.10f, 0.13f, 1.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.75f};

// The step the announcement is about: the one just collected (the ladder counts collections), 0-based; -1 before
// any or for a tampered count.
int collectedStep() {
  const int got = engine::Prefs::getInt(game::keys::kTotalRewardGet);
  // A count of 1 gives step 0 and a count of kSteps gives the last step, so any result of 0 or
  // more is a valid index into kLadder. Counts of 0 or kSteps + 1 give -1.
  return got >= 1 && got <= game::TimeRewardTest::kSteps ? got - 1 : -1;
}

}  // namespace

std::string rewardTitle() {
  const int step = collectedStep();
  return step < 0 ? "FREE REWARD!" : "DAY " + std::to_string(step + 1) + " REWARD!";
}

// The ladder is read only once the step is known not to be negative, so -1 is never cast to size_t
// and used as an index.
std::string rewardMessage() {
  const int step = collectedStep();
  return step < 0 ? "CASH ADDED TO YOUR TOTAL"
                  : "+" + std::to_string(game::TimeRewardTest::kLadder[static_cast<size_t>(step)]) +
                        " CASH ADDED TO YOUR TOTAL";
}

engine::GameObject& addTimedReward(engine::UiBuilder& ui, engine::GameObject& canvas, engine::GameObject& home) {
  // The component sits on its own panel under the canvas, so switching the popup or the home panel
  // off does not switch it off with them.
  auto& reward = ui.panel(canvas, {.name = "TimeReward"}).addComponent<game::TimeRewardTest>();

  engine::GameObject& column =
      ui.panel(home, {.name = "Rewards", .layout = UiLayout::at(Anchor::Left, {40, 20}, {220, 520})});
  ui.text(column, {.name = "Title",
                   .layout = UiLayout::at(Anchor::Top, {0, 0}, {220, 40}),
                   .text = "DAILY REWARD",
                   .fontSize = 24,
                   .color = kGold});
  for (int i = 0; i < game::TimeRewardTest::kSteps; ++i) {
    // Slots are 58 high with a gap of 8, and the first starts below the 40-high title. The seventh
    // (i = 6) starts at 444 and ends at 502, inside the 520-high column.
    const float y = 48.0f + 66.0f * static_cast<float>(i);
    engine::Image& slot = ui.image(column, {.name = "Day" + std::to_string(i + 1),
                                            .layout = UiLayout::at(Anchor::Top, {0, y}, {220, 58}),
                                            .color = kSlotColor,
                                            .raycastTarget = false});
    ui.text(slot.gameObject(), {.name = "Label",
                                .layout = UiLayout::at(Anchor::Left, {12, 0}, {90, 40}),
                                .text = "DAY " + std::to_string(i + 1),
                                .fontSize = 20,
                                .hAlign = engine::HAlign::Left});
    // The icon takes 10 to 50 units from the slot's right edge; an offset of 62 keeps the figure
    // clear of it.
    ui.text(slot.gameObject(), {.name = "Cash",
                                .layout = UiLayout::at(Anchor::Right, {-62, 0}, {80, 40}),
                                .text = std::to_string(game::TimeRewardTest::kLadder[static_cast<size_t>(i)]),
                                .fontSize = 20,
                                .color = kGold,
                                .hAlign = engine::HAlign::Right});
    // Lit once this day's reward has been collected.
    engine::Image& icon = ui.image(slot.gameObject(), {.name = "Icon",
                                                       .layout = UiLayout::at(Anchor::Right, {-10, 0}, {40, 40}),
                                                       .color = kGold,
                                                       .raycastTarget = false});
    ui.text(
        icon.gameObject(),
        {.name = "Tick", .layout = UiLayout::fill(), .text = "OK", .fontSize = 16, .color = {0.1f, 0.1f, 0.1f, 1.0f}});
    icon.gameObject().setActive(false);
    // Appended in day order, so entry i belongs to day i + 1. The tick is a child of the icon and
    // shows or hides with it.
    reward.rewardIcon.emplace_back(icon.gameObject());
  }

  engine::GameObject& panel = ui.panel(canvas, {.name = "RewardPanel", .background = kShade, .active = false});
  engine::GameObject& box = ui.panel(
      panel, {.name = "Box", .layout = UiLayout::at(Anchor::Center, {0, 0}, {560, 300}), .background = kBoxColor});
  // The popup says which day's reward came and what it paid (it opens by itself on the day's first visit).
  ui.text(box, {.name = "Title",
                .layout = UiLayout::at(Anchor::Center, {0, -90}, {520, 60}),
                .text = "FREE REWARD!",
                .fontSize = 40,
                .color = kGold})
      .gameObject()
      .addComponent<engine::TextBinding>()
      .source = rewardTitle;
  // The text given here matches what rewardMessage returns when no step has been collected; the
  // binding supplies the wording from then on.
  ui.text(box, {.name = "Message",
                .layout = UiLayout::at(Anchor::Center, {0, -20}, {520, 50}),
                .text = "CASH ADDED TO YOUR TOTAL",
                .fontSize = 24})
      .gameObject()
      .addComponent<engine::TextBinding>()
      .source = rewardMessage;
  // The method is bound by its name, so renaming closeReward means changing this string too. A
  // failed binding is caught by the status check at the end of buildMainMenu.
  ui.button(box,
            {.name = "CloseBtn",
             .layout = UiLayout::at(Anchor::Center, {0, 80}, {220, 64}),
             .label = "COLLECT",
             .color = kGold,
             .labelColor = {0.1f, 0.1f, 0.1f, 1.0f}},
            reward, "closeReward");
  // The component gets the popup to work with, and the caller gets it as well, to add to the
  // panels the back key closes.
  reward.rewardPanel = panel;
  return panel;
}

void addCrossPromo(engine::UiBuilder& ui, engine::GameObject& canvas, engine::GameObject& home) {
  engine::Button& promo = ui.button(
      home, {.name = "Promo", .layout = UiLayout::at(Anchor::Right, {-40, 0}, {240, 240}), .color = {1, 1, 1, 1}});
  // The scene's own picture is a clear pixel, so without the service the home panel shows no empty frame; the
  // service's picture (untinted) replaces it, and its caption comes with it.
  engine::Image& picture = *promo.gameObject().getComponent<engine::Image>();
  picture.preserveAspect = true;
  // This 1 by 1 size is also what promoArrived takes as "nothing has come yet", so a larger
  // placeholder would bring up the caption at once.
  picture.setPixels(1, 1, {0, 0, 0, 0});
  const engine::Ref<engine::Image> shown(picture);
  ui.text(home, {.name = "PromoCaption",
                 .layout = UiLayout::at(Anchor::Right, {-40, 140}, {240, 36}),
                 .text = "",
                 .fontSize = 22})
      .gameObject()
      .addComponent<engine::TextBinding>()
      .source = [shown] { return promoArrived(shown.get()) ? std::string("MORE GAMES") : std::string(); };
  auto& cros = ui.panel(canvas, {.name = "CrossPromo"}).addComponent<game::appCros>();
  // This is the same Image the caption's binding watches, so a picture put here brings the caption
  // up without further wiring.
  cros.uiRawImage = promo.gameObject().getComponent<engine::Image>();
}

bool promoArrived(const engine::Image* picture) {
  // A null picture, or one without pixels, counts as not arrived. Otherwise size decides: 1 by 1
  // is the placeholder, and 2 by 1 is already a real picture.
  if (picture == nullptr) return false;
  const auto& pixels = picture->pixels();
  return pixels != nullptr && (pixels->width > 1 || pixels->height > 1);
}

}  // namespace app
