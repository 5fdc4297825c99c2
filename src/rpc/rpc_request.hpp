// The JSON-RPC request line a call sends.
#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The request object in compact form, every object's keys in byte order (the parameters'
// objects included), and a line feed. Absent or null parameters are sent as an empty object.
std::string build_rpc_request(std::string_view method,
                              const std::optional<boost::json::value>& params);

}  // namespace korvane
