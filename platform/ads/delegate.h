// A multicast callback: handlers added and removed by token, called in the order they were added.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ads {

using DelegateToken = uint64_t;

namespace detail {
// Tokens come from one counter for the whole process, so they also tell the order in which
// handlers were subscribed across different delegates. 0 is never handed out.
DelegateToken nextDelegateToken();
void reportHandlerError(const char* what);
}  // namespace detail

template <class... Args>
class Delegate {
 public:
  using Handler = std::function<void(Args...)>;

  // An empty handler is refused (token 0).
  DelegateToken add(Handler handler) {
    if (!handler) return 0;
    const DelegateToken token = detail::nextDelegateToken();
    handlers_.emplace_back(token, std::move(handler));
    return token;
  }
  // False when the token is not (or no longer) subscribed here.
  bool remove(DelegateToken token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first != token) continue;
      handlers_.erase(it);
      return true;
    }
    return false;
  }
  void clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }
  bool contains(DelegateToken token) const {
    for (const auto& h : handlers_)
      if (h.first == token) return true;
    return false;
  }
  // Subscribed tokens, oldest first.
  std::vector<DelegateToken> tokens() const {
    std::vector<DelegateToken> out;
    out.reserve(handlers_.size());
    for (const auto& h : handlers_) out.push_back(h.first);
    return out;
  }

  // Calls the handlers subscribed when the round began, skipping any removed during it; a handler
  // added during the round waits for the next one. An exception from a handler is logged and the
  // round goes on.
  void invoke(const Args&... args) const {
    const std::vector<DelegateToken> round = tokens();
    for (const DelegateToken token : round) {
      Handler h = find(token);
      if (!h) continue;
      try {
        h(args...);
      } catch (const std::exception& e) {
        detail::reportHandlerError(e.what());
      } catch (...) {
        detail::reportHandlerError("unknown exception");
      }
    }
  }

 private:
  Handler find(DelegateToken token) const {
    for (const auto& h : handlers_)
      if (h.first == token) return h.second;
    return {};
  }
  std::vector<std::pair<DelegateToken, Handler>> handlers_;
};

}  // namespace ads
