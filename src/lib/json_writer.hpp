// Writes JSON text straight into a string, without a document model: results of megabytes
// (byte arrays, record lists) are written in one pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  // Writes the member name; the next value call writes its value.
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::uint64_t v);
  JsonWriter& value(std::int64_t v);
  JsonWriter& value(std::uint32_t v) { return value(std::uint64_t{v}); }
  JsonWriter& value(std::uint16_t v) { return value(std::uint64_t{v}); }
  JsonWriter& value(std::uint8_t v) { return value(std::uint64_t{v}); }
  JsonWriter& value(int v) { return value(std::int64_t{v}); }
  // Shortest text that reads back as the same double; non-finite values are written as null.
  JsonWriter& value(double v);
  JsonWriter& value(bool v);
  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
  JsonWriter& null();
  // Writes a byte buffer as an array of numbers 0 to 255.
  JsonWriter& bytes(std::span<const std::uint8_t> data);
  // Inserts already-valid JSON text as one value.
  JsonWriter& raw(std::string_view json);

 private:
  // Whether the next value needs a comma before it; marks the container as no longer empty.
  bool take_separator();
  // Writes a comma when needed, then `text` quoted, then `suffix` (none when 0).
  void quoted(std::string_view text, char suffix);
  std::string& out_;
  std::vector<bool> first_;  // one entry per open container: no member written yet
  bool after_key_ = false;
};

// Appends `text` as a JSON string literal, quotes included.
void append_json_string(std::string& out, std::string_view text);

// A JSON string literal holding `text`.
std::string json_string(std::string_view text);

// The JSON text of a byte buffer: an array of numbers 0 to 255.
std::string json_bytes(std::span<const std::uint8_t> data);

}  // namespace korvane
