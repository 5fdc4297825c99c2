// Feeds arbitrary bytes to the JSON-RPC response interpretation, as a service's line would
// arrive: every outcome is either valid JSON or one of the known failures.
#include "lib/json_value.hpp"
#include "rpc/rpc_response.hpp"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto outcome =
      korvane::interpret_rpc_response(std::string_view(reinterpret_cast<const char*>(data), size));
  if (outcome) {
    if (!korvane::parse_json_value(*outcome)) std::abort();
  } else {
    const std::string_view text = outcome.error();
    if (!text.starts_with("Socket read error: ") &&
        !text.starts_with("Invalid JSON-RPC response: ") &&
        !text.starts_with("Target RPC error: ")) {
      std::abort();
    }
  }
  return 0;
}
