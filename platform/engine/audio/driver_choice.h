// Decides OpenAL Soft's driver list before the first alc call, which is the only time it counts.
#pragma once

#include <string>
#include <string_view>

namespace engine::audio {

struct DriverChoice {
  std::string drivers;  // value to put in ALSOFT_DRIVERS; empty = leave the environment alone
  std::string reason;   // for the log line that reports the chosen output
};

// In order: a headless run uses "null"; then the configured list; then ALSOFT_DRIVERS from the
// environment; then, on a machine without a sound card, "null" (opening the default device there
// fails and OpenAL Soft does not move on to a later driver); else the library's own order.
DriverChoice chooseDrivers(std::string_view configured, bool headless, std::string_view environment,
                           bool soundCardPresent);

// Whether this machine appears to have somewhere to play sound: an ALSA playback device or a
// PulseAudio/PipeWire server. Always true off Linux, where there is no cheap test.
bool soundCardPresent();

}  // namespace engine::audio
