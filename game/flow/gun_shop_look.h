// What the gun shop shows beside its controller's buttons: the clicked gun marked in the row, each owned gun
// and the one carried into matches tagged, Buy centred unless the video offer sits beside it, and a short
// balance said before the player presses Buy (the purchase itself does nothing then).
#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class MainMenuManager;

class GunShopLook : public engine::Component {
  QV_COMPONENT(GunShopLook)
 public:
  // --- Scene-set ---
  engine::Ref<MainMenuManager> menu;
  std::vector<engine::Ref<engine::GameObject>> chosenMarks;  // per gun: shown under the clicked gun's button
  std::vector<engine::Ref<engine::Text>> ownedTags;          // per gun: "EQUIPPED", "OWNED" or ""
  engine::Ref<engine::Text> shortText;                       // "NEED 200 MORE" while the balance is short
  glm::vec4 affordableColor{1.0f, 0.85f, 0.45f, 1.0f};       // the price inside Buy
  glm::vec4 shortColor{0.90f, 0.30f, 0.25f, 1.0f};
  // Centre positions (canvas units, from the panel's centre) of Buy, alone or beside the video offer.
  float buyAloneX = 0.0f;
  float buyPairedX = -150.0f;

  // Cash the player still needs for gun `gun` at balance `cash`: 0 when owned, free or affordable.
  static int shortBy(int gun, int cash);

  // Brings every mark, tag and colour up to date (also done each late update).
  void refresh();

 protected:
  void lateUpdate() override { refresh(); }
};

}  // namespace game
