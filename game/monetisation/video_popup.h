// The video result dialog: showing it offers 100 free coins for a rewarded video, and the ad
// manager writes the outcome into its heading and description.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"

namespace game {

class videoPopup : public engine::Component {
  QV_COMPONENT(videoPopup)
 public:
  engine::Ref<engine::Text> heading_Dialouge;
  engine::Ref<engine::Text> description_Dialouge;

  // The cached popup; when it is empty or destroyed, the first popup in the loaded scenes, switched on or
  // off: the outcome of every rewarded video reaches it, not only of the free-coins offer.
  static videoPopup* Instance();

  // "Congrats" and +100 "TotalCash". Each outcome shows the popup if it is off (the revive's or the
  // ammunition's video, which did not open it), without starting a free-coins offer.
  void congrats();
  void adNotComplt();
  void adFaild();

 protected:
  void awake() override;
  // Every switch-on asks for a new free-coins video, except the one that shows an outcome.
  void onEnable() override;

 private:
  void showOutcome();
  bool showingOutcome_ = false;
};

}  // namespace game
