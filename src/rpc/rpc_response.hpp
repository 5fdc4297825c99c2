// What a JSON-RPC response line means for the caller: the result, the service's error, or the
// whole value when it is neither.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace korvane {

// `line` holds the bytes read (its line feed included, when one came). Returns the JSON text of
// the result, or the failure's full text.
std::expected<std::string, std::string> interpret_rpc_response(std::string_view line);

}  // namespace korvane
