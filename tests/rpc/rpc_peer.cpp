/*
 * Runs one scripted exchange on a loopback TCP port from a background thread. The constructor
 * binds a listener on a port the system chooses and starts serve. serve accepts one connection,
 * gathers bytes until a line feed, sends the chunks, and then either closes or drains until the
 * caller closes. request and the destructor both join that thread; the destructor shuts the
 * listener down first so that a pending accept returns.
 */
#include "rpc_peer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace korvane::testing {
namespace {

// A listening socket on the loopback address of `family`, on a port the system picks.
int listen_on_loopback(RpcPeer::Family family, std::uint16_t& port) {
  const bool v6 = family == RpcPeer::Family::V6;
  int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_storage storage{};
  socklen_t length;
  if (v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    length = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&storage);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof *a;
  }
  auto* address = reinterpret_cast<sockaddr*>(&storage);
  // The zeroed storage asks for port 0, so the system chooses the port; getsockname then reads the
  // chosen port back into the same storage.
  if (::bind(fd, address, length) != 0 || ::listen(fd, 1) != 0 ||
      ::getsockname(fd, address, &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                  : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  return fd;
}

}  // namespace

RpcPeer::RpcPeer(std::vector<std::string> chunks, Ending ending, Family family) {
  listener_ = listen_on_loopback(family, port_);
  if (listener_ < 0) throw std::runtime_error("cannot listen on loopback");
  thread_ = std::thread([this, chunks = std::move(chunks), ending] { serve(chunks, ending); });
}

RpcPeer::~RpcPeer() {
  // Unblocks an accept that never got its connection.
  ::shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

std::string RpcPeer::request() {
  // Joining first means the recorded request is complete and visible here. After the first call
  // the thread is no longer joinable, and request_ is returned as it stands.
  if (thread_.joinable()) thread_.join();
  return request_;
}

void RpcPeer::serve(std::vector<std::string> chunks, Ending ending) {
  int fd = ::accept(listener_, nullptr, nullptr);
  if (fd < 0) return;
  char buffer[4096];
  // Stops once a line feed is anywhere in request_, or when the caller closes or recv fails (n <=
  // 0).
  while (request_.find('\n') == std::string::npos) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request_.append(buffer, static_cast<std::size_t>(n));
  }
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    // The 30 ms gap comes only between chunks, never before the first one.
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A caller that stopped reading makes the rest fail; the script just ends there.
    if (::send(fd, chunks[i].data(), chunks[i].size(), MSG_NOSIGNAL) < 0) break;
  }
  if (ending == Ending::Hold) {
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
  }
  ::close(fd);
}

bool RpcPeer::has_ipv6_loopback() {
  std::uint16_t port = 0;
  int fd = listen_on_loopback(Family::V6, port);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// close releases the port again, so nothing in this process listens on it afterwards.
std::uint16_t RpcPeer::closed_port() {
  std::uint16_t port = 0;
  int fd = listen_on_loopback(Family::V4, port);
  if (fd < 0) throw std::runtime_error("cannot listen on loopback");
  ::close(fd);
  return port;
}

}  // namespace korvane::testing
