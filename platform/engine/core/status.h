// A success flag with a message, for operations that fail without exceptions.
#pragma once

#include <string>
#include <utility>

namespace engine {

struct Status {
  bool ok = true;
  std::string message;

  static Status success() { return {}; }
  static Status failure(std::string msg) { return {false, std::move(msg)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace engine
