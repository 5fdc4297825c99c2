// A scripted JSON-RPC service on loopback: accepts one connection, records the request line,
// answers with the scripted chunks (a short pause between them) and then closes, or keeps the
// connection open until the caller closes it.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testing {

class RpcPeer {
 public:
  enum class Ending { Close, Hold };
  enum class Family { V4, V6 };

  RpcPeer(std::vector<std::string> chunks, Ending ending = Ending::Close,
          Family family = Family::V4);
  ~RpcPeer();
  RpcPeer(const RpcPeer&) = delete;
  RpcPeer& operator=(const RpcPeer&) = delete;

  std::uint16_t port() const { return port_; }
  // The bytes received up to and including the first line feed; waits for the peer to finish.
  std::string request();

  // Whether this machine can listen on the IPv6 loopback address.
  static bool has_ipv6_loopback();
  // A loopback port nobody listens on.
  static std::uint16_t closed_port();

 private:
  void serve(std::vector<std::string> chunks, Ending ending);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::string request_;
  std::thread thread_;
};

}  // namespace korvane::testing
