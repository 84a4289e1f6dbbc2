// libcurl through dlopen: one load per process, every function looked up before any is used.
#include "platform/engine/web/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::web::detail {
namespace {

// The soname of Debian's libcurl4 (the OpenSSL build the project's headers come from).
constexpr const char* kSoname = "libcurl.so.4";

struct Loaded {
  CurlLibrary lib;
  bool ok = false;
  std::string error;
};

template <class F>
bool find(void* handle, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (out == nullptr && error.empty()) error = std::string(kSoname) + " has no " + name;
  return out != nullptr;
}

Loaded load() {
  Loaded l;
  void* h = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    const char* why = dlerror();
    l.error = std::string("cannot load ") + kSoname + (why != nullptr ? std::string(": ") + why : std::string());
    return l;
  }
  CurlLibrary& c = l.lib;
  std::string& e = l.error;
  bool ok = find(h, "curl_global_init", c.global_init, e);
  ok = find(h, "curl_easy_init", c.easy_init, e) && ok;
  ok = find(h, "curl_easy_cleanup", c.easy_cleanup, e) && ok;
  ok = find(h, "curl_easy_setopt", c.easy_setopt, e) && ok;
  ok = find(h, "curl_easy_getinfo", c.easy_getinfo, e) && ok;
  ok = find(h, "curl_easy_strerror", c.easy_strerror, e) && ok;
  ok = find(h, "curl_multi_init", c.multi_init, e) && ok;
  ok = find(h, "curl_multi_cleanup", c.multi_cleanup, e) && ok;
  ok = find(h, "curl_multi_add_handle", c.multi_add_handle, e) && ok;
  ok = find(h, "curl_multi_remove_handle", c.multi_remove_handle, e) && ok;
  ok = find(h, "curl_multi_perform", c.multi_perform, e) && ok;
  ok = find(h, "curl_multi_info_read", c.multi_info_read, e) && ok;
  ok = find(h, "curl_multi_poll", c.multi_poll, e) && ok;
  ok = find(h, "curl_multi_wakeup", c.multi_wakeup, e) && ok;
  if (!ok) return l;  // the handle stays open: unloading TLS libraries is not safe once they ran
  if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.error = "curl_global_init failed";
    return l;
  }
  l.ok = true;
  return l;
}

const Loaded& loaded() {
  static const Loaded l = load();
  return l;
}

}  // namespace

const CurlLibrary* curlLibrary() { return loaded().ok ? &loaded().lib : nullptr; }

const std::string& curlLoadError() { return loaded().error; }

}  // namespace engine::web::detail
