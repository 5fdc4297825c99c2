/*
 * Writes the request as one compact JSON line with a fixed id of 1, keys in byte order, and a
 * trailing line feed.
 */
#include "rpc/rpc_request.hpp"

#include "lib/json_value.hpp"

namespace korvane {

std::string build_rpc_request(std::string_view method,
                              const std::optional<boost::json::value>& params) {
  std::string line;
  line.reserve(128);
  JsonWriter writer(line);
  // These four keys are already in byte order.
  writer.begin_object().key("id").value(1).key("jsonrpc").value("2.0").key("method").value(method);
  writer.key("params");
  // A null value counts as absent, so params is never sent as null.
  if (params && !params->is_null()) {
    write_json_value(writer, *params, KeyOrder::Sorted);
  } else {
    writer.begin_object().end_object();
  }
  writer.end_object();
  line.push_back('\n');
  return line;
}

}  // namespace korvane
