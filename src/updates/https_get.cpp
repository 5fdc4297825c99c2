/*
 * Performs one GET with libcurl's easy interface, collecting the body in a Transfer that on_data
 * fills. on_data checks the byte limit on every chunk, calls on_start once before the first stored
 * chunk and forwards each chunk to on_chunk; https_get calls start again after a successful
 * transfer so on_start also runs for an empty body. Failures become one message each: over the
 * limit, an HTTP error status, or curl's own error text.
 */
#include "updates/https_get.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>

namespace korvane {
namespace {

struct Transfer {
  const HttpsGet* request;
  CURL* curl;
  std::string body;
  bool started = false;
  bool too_large = false;
};

void start(Transfer& t) {
  // started keeps on_start to one call even though start runs for every chunk and again on
  // success.
  if (t.started) return;
  t.started = true;
  curl_off_t length = -1;
  // curl reports -1 when no length was announced, which becomes nullopt.
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (t.request->on_start)
    t.request->on_start(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
}

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::size_t n = size * count;
  // A chunked body has no announced length for curl to refuse up front.
  if (t.body.size() + n > t.request->max_bytes) {
    t.too_large = true;
    // CURL_WRITEFUNC_ERROR makes curl_easy_perform fail; too_large lets the caller tell this from
    // other write errors.
    return CURL_WRITEFUNC_ERROR;
  }
  start(t);
  t.body.append(data, n);
  if (t.request->on_chunk) t.request->on_chunk({data, n});
  return n;
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::expected<std::string, std::string> https_get(const HttpsGet& request) {
  global_init();
  // curl_easy_cleanup runs on every return path through the unique_ptr deleter.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return std::unexpected(std::string("Cannot start an HTTPS transfer"));
  CURL* c = curl.get();
  Transfer transfer{.request = &request, .curl = c, .body = {}};
  char error[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  if (request.ca_file) curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file->c_str());
  // Statuses of 400 and above become CURLE_HTTP_RETURNED_ERROR, reported with the status below.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Rejects an announced length above the limit before any body is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  // A stalled server ends the transfer instead of holding the dialog forever.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Under 1 byte per second for 60 seconds counts as stalled.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Korvane-updater");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

  CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) {
    // Runs on_start when no chunk arrived, so an empty body still reports its length.
    start(transfer);
    return std::move(transfer.body);
  }
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return std::unexpected(
        fmt::format("{} is larger than the limit of {} bytes", request.url, request.max_bytes));
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    return std::unexpected(
        fmt::format("The update server answered {} with HTTP status {}", request.url, status));
  }
  // The error buffer's detail is preferred when curl filled it; otherwise the generic text for the
  // code.
  return std::unexpected(fmt::format("Cannot download {}: {}", request.url,
                                     *error ? error : curl_easy_strerror(code)));
}

}  // namespace korvane
