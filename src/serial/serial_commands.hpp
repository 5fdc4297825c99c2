// The serial commands as the dispatcher calls them.
#pragma once

#include "lib/dispatcher.hpp"

namespace korvane {

boost::asio::awaitable<Reply> serial_list_ports(Call& call);
boost::asio::awaitable<Reply> serial_connect(Call& call);
boost::asio::awaitable<Reply> serial_disconnect(Call& call);
boost::asio::awaitable<Reply> serial_capture(Call& call);
boost::asio::awaitable<Reply> serial_target_command(Call& call);

}  // namespace korvane
