/*
 * Serves scripted HTTPS answers on loopback from one background thread. The constructor loads the
 * certificate and key, binds an OS-chosen port and starts serve. answer() fills a path-to-answer
 * map under the mutex, and serve copies from that map under the same mutex. The destructor sets
 * stopping_ and then connects to its own port so the blocking accept returns. A path with no
 * registered answer gets 404 with the body "not found".
 */
#include "release_server/https_server.hpp"

#include <fmt/format.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <cstdlib>
#include <istream>
#include <stdexcept>

namespace korvane::testing {

namespace asio = boost::asio;
using asio::ip::tcp;

HttpsAnswer body_answer(std::string body, bool chunked) {
  return {.status = 200, .body = std::move(body), .chunked = chunked, .headers = {}};
}

HttpsAnswer status_answer(int status) {
  return {.status = status, .body = "", .chunked = false, .headers = {}};
}

HttpsAnswer redirect_answer(std::string location) {
  return {
      .status = 302, .body = "", .chunked = false, .headers = {{"Location", std::move(location)}}};
}

// The folder is quoted in single quotes for the shell, and any nonzero exit status throws.
void make_test_ca(const std::filesystem::path& folder) {
  std::string command = fmt::format("'{}' '{}'", KORVANE_MAKE_TEST_CA, folder.string());
  if (std::system(command.c_str()) != 0) throw std::runtime_error("make-test-ca failed");
}

struct HttpsServer::Impl {
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  // Port 0 lets the kernel pick a free port, and url() reads the real one back from the acceptor.
  tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
};

HttpsServer::HttpsServer(const std::filesystem::path& folder) : impl_(std::make_unique<Impl>()) {
  impl_->tls.use_certificate_chain_file((folder / "server.pem").string());
  impl_->tls.use_private_key_file((folder / "server.key").string(), asio::ssl::context::pem);
  // The thread starts last so that the TLS context is loaded before serve uses it.
  thread_ = std::thread([this] { serve(); });
}

// A blocking accept is not woken by closing the acceptor from another thread: a connection
// of our own wakes it, and the flag tells it to stop.
HttpsServer::~HttpsServer() {
  // The flag is set before the wake connection so serve sees it as soon as accept returns.
  stopping_ = true;
  boost::system::error_code ignored;
  tcp::socket wake(impl_->io);
  // A connect error is ignored, and the join still waits for the serve thread.
  wake.connect(impl_->acceptor.local_endpoint(), ignored);
  thread_.join();
}

std::string HttpsServer::url(const std::string& path) const {
  return fmt::format("https://127.0.0.1:{}{}", impl_->acceptor.local_endpoint().port(), path);
}

void HttpsServer::answer(const std::string& path, HttpsAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

// One connection at a time, closed after its answer: the clients under test make one request
// per connection.
void HttpsServer::serve() {
  for (;;) {
    boost::system::error_code error;
    tcp::socket socket(impl_->io);
    impl_->acceptor.accept(socket, error);
    // The wake connection is dropped here, with no handshake.
    if (error || stopping_) return;
    asio::ssl::stream<tcp::socket> stream(std::move(socket), impl_->tls);
    stream.handshake(asio::ssl::stream_base::server, error);
    if (error) continue;  // a client that does not trust the test authority
    asio::streambuf head;
    // Only the head is read, up to the blank line; any request body is never read.
    asio::read_until(stream, head, "\r\n\r\n", error);
    if (error) continue;
    std::istream lines(&head);
    std::string method, path;
    // For "GET /a?b HTTP/1.1" this gives method "GET" and path "/a?b". The query is kept, and the
    // map lookup needs an exact match.
    lines >> method >> path;
    // The count goes up only after a handshake and a complete head.
    ++requests_;

    HttpsAnswer a{.status = 404, .body = "not found", .chunked = false, .headers = {}};
    {
      std::lock_guard lock(mutex_);
      // The answer is copied under the lock, so answer() may replace entries while a reply is
      // being written.
      if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
    }
    // Connection: close matches closing the socket after this single answer.
    std::string out = fmt::format("HTTP/1.1 {} Scripted\r\nConnection: close\r\n", a.status);
    for (const auto& [name, value] : a.headers) out += fmt::format("{}: {}\r\n", name, value);
    if (a.chunked) {
      out += "Transfer-Encoding: chunked\r\n\r\n";
      // A 40000-byte body goes out as chunks of sizes 4000, 4000 and 1c40 in hex. An empty body
      // sends only the terminating zero chunk.
      for (std::size_t at = 0; at < a.body.size(); at += 16384) {
        std::string_view part = std::string_view(a.body).substr(at, 16384);
        out += fmt::format("{:x}\r\n{}\r\n", part.size(), part);
      }
      out += "0\r\n\r\n";
    } else {
      out += fmt::format("Content-Length: {}\r\n\r\n{}", a.body.size(), a.body);
    }
    asio::write(stream, asio::buffer(out), error);
    // Sends the TLS close notification with errors ignored; the socket closes when the stream
    // leaves scope.
    stream.shutdown(error);
  }
}

}  // namespace korvane::testing
