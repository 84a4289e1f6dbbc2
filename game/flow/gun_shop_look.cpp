/*
 * Brings the shop's display in line with the menu controller and the saved progress. Each refresh
 * reads the clicked gun, the stored selection and the balance afresh, then derives the marks,
 * tags, price colour and positions from them. Nothing is remembered between refreshes, so a
 * purchase shows in the next late update without the controller having to announce it.
 */
#include "game/flow/gun_shop_look.h"

#include <algorithm>
#include <string>

#include "game/flow/main_menu_manager.h"
#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"

namespace game {

const engine::MethodTable& GunShopLook::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

namespace {

// Gun 0 counts as owned even if its flag has not been stored.
bool owned(int gun) { return gun == 0 || engine::Prefs::getInt(keys::gunKey(gun)) == 1; }

}  // namespace

int GunShopLook::shortBy(int gun, int cash) {
  if (owned(gun)) return 0;
  // A negative balance counts as 0. Gun 1 costs 400: with 250 in cash the result is 150, with 500
  // the outer max turns -100 into 0.
  return std::max(MainMenuManager::gunPrice(gun) - std::max(cash, 0), 0);
}

void GunShopLook::refresh() {
  const MainMenuManager* m = menu.get();
  if (m == nullptr) return;
  const int chosen = m->GunChoosed;
  const int selected = engine::Prefs::getInt(keys::kSelectedGun);
  for (int g = 0; g < static_cast<int>(chosenMarks.size()); ++g)
    if (engine::GameObject* mark = chosenMarks[static_cast<size_t>(g)].get()) mark->setActive(g == chosen);
  for (int g = 0; g < static_cast<int>(ownedTags.size()); ++g)
    if (engine::Text* tag = ownedTags[static_cast<size_t>(g)].get())
      tag->text = g == selected ? "EQUIPPED" : owned(g) ? "OWNED" : "";

  engine::GameObject* buy = m->BuyBtn.get();
  // The note belongs to Buy, so it must go when Buy is hidden.
  if (buy == nullptr || !buy->activeInHierarchy()) {
    if (engine::Text* note = shortText.get()) note->gameObject().setActive(false);
    return;
  }
  const engine::GameObject* video = m->rewaedVIdeoButton.get();
  if (auto* rect = buy->getComponent<engine::UiRect>())
    rect->layout.edit()->position.x = video != nullptr && video->activeSelf() ? buyPairedX : buyAloneX;
  // Before a gun is clicked the index is -1, which counts as nothing missing.
  const int missing = chosen >= 0 ? shortBy(chosen, cashBalance()) : 0;
  if (engine::Text* price = m->GunPrice.get()) price->color = missing > 0 ? shortColor : affordableColor;
  if (engine::Text* note = shortText.get()) {
    note->gameObject().setActive(missing > 0);
    note->text = "NEED " + std::to_string(missing) + " MORE";
    // Buy's x was settled above, so the note copies this frame's position.
    if (auto* rect = note->gameObject().getComponent<engine::UiRect>())
      if (const auto* buyRect = buy->getComponent<engine::UiRect>())
        rect->layout.edit()->position.x = buyRect->layout->position.x;
  }
}

}  // namespace game
