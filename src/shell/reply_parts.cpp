#include "shell/reply_parts.hpp"

namespace korvane::shell {
namespace {

// Walks one JSON value of text that is known to be valid: strings, nested arrays and objects
// are passed over whole. Returns the index just after the value.
std::size_t skip_value(std::string_view json, std::size_t i) {
  int depth = 0;
  bool in_string = false;
  for (; i < json.size(); ++i) {
    char c = json[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
        if (depth == 0) return i + 1;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      // At depth 0 this closes the container around the value: the value ended before it.
      if (depth == 0) return i;
      if (--depth == 0) return i + 1;
    } else if (c == ',' && depth == 0) {
      return i;
    }
  }
  return i;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view json, std::size_t i) {
  while (i < json.size() && is_space(json[i])) ++i;
  return i;
}

}  // namespace

std::optional<ReplyParts> split_reply(std::string_view json, std::size_t part_bytes) {
  // The replies come from the program's own JSON writers: the text is valid JSON.
  std::size_t i = skip_space(json, 0);
  if (i >= json.size() || json[i] != '{') return std::nullopt;
  std::string_view key, array;
  for (i = skip_space(json, i + 1); i < json.size() && json[i] == '"';) {
    std::size_t key_end = skip_value(json, i);
    std::size_t value = skip_space(json, skip_space(json, key_end) + 1);
    std::size_t value_end = skip_value(json, value);
    if (json[value] == '[' && value_end - value > array.size()) {
      key = json.substr(i, key_end - i);
      array = json.substr(value, value_end - value);
    }
    i = skip_space(json, value_end);
    if (i < json.size() && json[i] == ',') i = skip_space(json, i + 1);
  }
  if (array.size() <= part_bytes) return std::nullopt;

  ReplyParts parts{.key = std::string(key), .arrays = {}, .rest = {}};
  std::size_t start = skip_space(array, 1);
  for (std::size_t at = start; at + 1 < array.size();) {
    std::size_t end = skip_value(array, at);
    std::size_t next = skip_space(array, end);
    if (next < array.size() && array[next] == ',' && end - start >= part_bytes) {
      parts.arrays.push_back("[" + std::string(array.substr(start, end - start)) + "]");
      start = skip_space(array, next + 1);
      at = start;
    } else {
      at = next < array.size() && array[next] == ',' ? skip_space(array, next + 1) : array.size();
    }
  }
  std::size_t last_end = array.size() - 1;
  while (last_end > start && is_space(array[last_end - 1])) --last_end;
  parts.arrays.push_back("[" + std::string(array.substr(start, last_end - start)) + "]");

  std::size_t at = static_cast<std::size_t>(array.data() - json.data());
  parts.rest.reserve(json.size() - array.size() + 2);
  parts.rest.append(json.substr(0, at)).append("[]").append(json.substr(at + array.size()));
  return parts;
}

}  // namespace korvane::shell
