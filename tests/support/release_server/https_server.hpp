// A loopback HTTPS server for tests, with a certificate authority made for the test run: each
// path answers with a scripted status, headers and body, with a content length or chunked.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testing {

struct HttpsAnswer {
  int status = 200;
  std::string body;
  bool chunked = false;  // no content length: the body goes in chunks of 16 KiB
  std::vector<std::pair<std::string, std::string>> headers;
};

HttpsAnswer body_answer(std::string body, bool chunked = false);
HttpsAnswer status_answer(int status);
HttpsAnswer redirect_answer(std::string location);

// Runs `make-test-ca` into `folder`: ca.pem, server.pem, server.key.
void make_test_ca(const std::filesystem::path& folder);

class HttpsServer {
 public:
  // Serves on 127.0.0.1 with the certificate and key `make_test_ca` wrote into `folder`.
  explicit HttpsServer(const std::filesystem::path& folder);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // "https://127.0.0.1:<port>" + path.
  std::string url(const std::string& path) const;
  void answer(const std::string& path, HttpsAnswer answer);
  // How many requests reached a handler (after a completed TLS handshake).
  int requests() const { return requests_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::atomic<int> requests_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, HttpsAnswer> answers_;
  std::thread thread_;
  void serve();
};

}  // namespace korvane::testing
