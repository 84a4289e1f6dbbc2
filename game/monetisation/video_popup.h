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

  // The cached popup; when it is empty or destroyed, the first active popup in the loaded
  // scenes (which may be none).
  static videoPopup* Instance();

  // "Congrats" and +100 "TotalCash".
  void congrats();
  void adNotComplt();
  void adFaild();

 protected:
  void awake() override;
  // Every switch-on asks for a new free-coins video.
  void onEnable() override;
};

}  // namespace game
