// Private to the module: libcurl, opened when the first request is made rather than linked into the
// executable. Its dependencies (TLS, LDAP, SSH, IDN, Kerberos: some thirty libraries) took more of a
// game's start-up than the rest of the dynamic linking together, and most runs make no request early.
#pragma once

#include <curl/curl.h>

#include <string>

namespace engine::web::detail {

// The functions the client uses, by their libcurl names without the prefix.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
};

// Opens libcurl once for the process (thread-safe) and runs curl_global_init; null when the library or one
// of the functions is missing, with the reason in curlLoadError().
const CurlLibrary* curlLibrary();
const std::string& curlLoadError();

}  // namespace engine::web::detail
