// The managed state of the TCP link: at most one open connection, behind a lock that every
// command holds for its whole operation.
#pragma once

#include "lib/guarded.hpp"
#include "tcp/tcp_stream.hpp"

#include <memory>
#include <optional>

namespace korvane {

struct TcpState {
  using Connection = Guarded<std::optional<TcpStream>>;
  // Shared so that a worker keeps the lock alive while it runs.
  std::shared_ptr<Connection> connection = std::make_shared<Connection>();
};

inline constexpr const char* kTcpPoisonedText = "TCP connection state is poisoned";

}  // namespace korvane
