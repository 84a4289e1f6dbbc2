// Decides OpenAL Soft's driver list before the first alc call.
#include "platform/engine/audio/driver_choice.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine::audio {

// Ranks the possible sources of a driver list and returns the first that applies, with a reason
// for the log. It reads nothing itself; the caller passes in the environment value and the result
// of the sound card test.
DriverChoice chooseDrivers(std::string_view configured, bool headless, std::string_view environment,
                           bool soundCardPresent) {
  if (headless) return {"null", "headless run"};
  if (!configured.empty()) return {std::string(configured), "configured"};
  if (!environment.empty()) return {{}, "ALSOFT_DRIVERS=" + std::string(environment)};
  if (!soundCardPresent) return {"null", "no sound card found"};
  return {{}, "default drivers"};
}

bool soundCardPresent() {
#if defined(__linux__) && !defined(__ANDROID__)
  namespace fs = std::filesystem;
  // The error_code overloads make a missing or unreadable path count as absent instead of
  // throwing.
  std::error_code ec;
  if (const char* server = std::getenv("PULSE_SERVER"); server != nullptr && *server != '\0') return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    const fs::path dir(runtime);
    if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec)) return true;
  }
  // A missing directory sets ec at once, so the loop body never runs.
  for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
    // pcmC0D0p matches, while the capture device pcmC0D0c does not.
    const std::string name = it->path().filename().string();
    // ALSA names playback devices pcmC<card>D<device>p.
    if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace engine::audio
