// One HTTPS GET with libcurl, as the updater needs it: the server's certificate is always
// verified, redirects are followed only to HTTPS addresses, and the body is capped.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace korvane {

struct HttpsGet {
  std::string url;
  // Trusted certificate authorities (a PEM file); none means the system's.
  std::optional<std::string> ca_file;
  std::uint64_t max_bytes = 0;
  // Once, before the first chunk (or at the end of an empty body): the announced length, none
  // when the server sent none (chunked transfer).
  std::function<void(std::optional<std::uint64_t>)> on_start;
  // Each chunk of the body as it arrives.
  std::function<void(std::span<const char>)> on_chunk;
};

// The whole body of a successful (2xx) answer, or why there is none.
std::expected<std::string, std::string> https_get(const HttpsGet& request);

}  // namespace korvane
