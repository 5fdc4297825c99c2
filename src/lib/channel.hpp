// Per-call message channels: a command argument "__CHANNEL__:" + number names a channel that
// the host opened for that call; messages sent on it reach the caller in order, all before the
// call's reply.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvane {

class Channel {
 public:
  using Sink = std::function<void(std::uint64_t id, std::string json)>;

  Channel(std::uint64_t id, std::shared_ptr<const Sink> sink) : id_(id), sink_(std::move(sink)) {}

  std::uint64_t id() const { return id_; }
  // Sends one message: already-written JSON text.
  void send(std::string json) const { (*sink_)(id_, std::move(json)); }

 private:
  std::uint64_t id_;
  std::shared_ptr<const Sink> sink_;
};

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

}  // namespace korvane
