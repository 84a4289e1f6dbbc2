// The process's ad SDK, as game code reaches it: the app installs the local ad network, tests
// install their own instance; until then a stand-in that never has an ad answers.
#pragma once

#include "platform/ads/ad_sdk.h"

namespace ads {

// Installs `sdk` (not owned; an SDK uninstalls itself when it is destroyed). nullptr goes back to
// the stand-in.
void useAdSdk(AdSdk* sdk);
AdSdk& adSdk();
// Whether `sdk` is the installed one (false for the stand-in and for anything else).
bool isInstalled(const AdSdk* sdk);

}  // namespace ads
