// The video result dialog.
#include "game/monetisation/video_popup.h"

#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/reward_dispatch.h"
#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"

namespace game {
namespace {
// Handed out by reference so that Instance can refill the one shared slot in place after the popup
// it held is gone.
engine::Ref<videoPopup>& cached() {
  static engine::Ref<videoPopup> instance;
  return instance;
}
}  // namespace

const engine::MethodTable& videoPopup::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("congrats", &videoPopup::congrats)
                                           .method("adNotComplt", &videoPopup::adNotComplt)
                                           .method("adFaild", &videoPopup::adFaild);
  return t;
}

videoPopup* videoPopup::Instance() {
  engine::Ref<videoPopup>& cache = cached();
  if (!cache)
    if (const engine::World* w = engine::World::current()) cache = w->findObjectOfType<videoPopup>(true);
  return cache.get();
}

void videoPopup::showOutcome() {
  engine::GameObject& popup = gameObject();
  // With the popup already on, the caller's new texts are enough, and onEnable is not run again.
  if (popup.activeSelf()) return;
  // onEnable reads this flag, so it must be up before setActive and stay up during that call.
  // Without it, showing how a video ended would ask for another free-coins video.
  showingOutcome_ = true;
  popup.setActive(true);
  showingOutcome_ = false;
}

void videoPopup::awake() {
  gameObject().name = "videoPopup";
  // The popup outlives a scene change, so videos watched in later scenes can still report through
  // it.
  world().dontDestroyOnLoad(gameObject());
}

void videoPopup::onEnable() {
  if (showingOutcome_) return;  // opened to show how another feature's video ended
  AdMediationManager* ads = AdMediationManager::Instance();
  if (ads == nullptr) return;
  // The tag goes to the manager before the video is asked for; it is the tag that
  // dispatchValidReward leads back to congrats.
  ads->GetRewardVerify(std::string(kRewardFreeCoin));
  ads->ShowRewardedVideoInterstitial();
}

void videoPopup::congrats() {
  if (!requireRefs("congrats",
                   {{"heading_Dialouge", heading_Dialouge}, {"description_Dialouge", description_Dialouge}}))
    return;
  heading_Dialouge->text = "Congrats";
  description_Dialouge->text = "100 Coins Rewarded Succesfully!";
  // Reached only after both texts have passed the check, so the coins are never added without
  // their message. addCash saves the new balance before the popup is shown.
  addCash(100);
  showOutcome();
}

void videoPopup::adNotComplt() {
  if (!requireRefs("adNotComplt",
                   {{"heading_Dialouge", heading_Dialouge}, {"description_Dialouge", description_Dialouge}}))
    return;
  heading_Dialouge->text = "Try Again";
  description_Dialouge->text = "Please Complete The Video To Get Your Reward";
  showOutcome();
}

void videoPopup::adFaild() {
  if (!requireRefs("adFaild", {{"heading_Dialouge", heading_Dialouge}, {"description_Dialouge", description_Dialouge}}))
    return;
  heading_Dialouge->text = "Failed";
  description_Dialouge->text = "Video Is Not Available Please Try Again Later Thanks!";
  showOutcome();
}

}  // namespace game
