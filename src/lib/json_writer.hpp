// Writes JSON text straight into a string, without a document model: results of megabytes
// (byte arrays, record lists) are written in one pass.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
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
  // Writes one value straight into the result: `write(char* at)` puts at most `most`
  // characters there (through a JsonCursor) and returns where it stopped. For results made of
  // many small, regular objects, where a call per member would cost more than the member.
  template <class Write>
  JsonWriter& value_with(std::size_t most, Write write) {
    bool comma = take_separator();
    std::size_t old = out_.size();
    out_.resize_and_overwrite(old + most + 1, [&](char* p, std::size_t) {
      char* at = p + old;
      if (comma) *at++ = ',';
      return static_cast<std::size_t>(write(at) - p);
    });
    return *this;
  }

 private:
  // Whether the next value needs a comma before it; marks the container as no longer empty.
  bool take_separator();
  // Writes a comma when needed, then `text` quoted, then `suffix` (none when 0).
  void quoted(std::string_view text, char suffix);
  std::string& out_;
  std::vector<bool> first_;  // one entry per open container: no member written yet
  bool after_key_ = false;
};

// Writes JSON text at a position inside room made by `JsonWriter::value_with`; the caller
// bounds the length with the `*_room` figures.
class JsonCursor {
 public:
  static constexpr std::size_t kNumberRoom = 32;
  // A string literal holding `n` bytes takes at most 6 characters a byte, and two quotes.
  static constexpr std::size_t string_room(std::size_t n) { return 6 * n + 2; }

  explicit JsonCursor(char* at) : p_(at) {}

  // Already-valid JSON text known when compiling (member names with their punctuation).
  template <std::size_t N>
  JsonCursor& raw(const char (&text)[N]) {
    std::memcpy(p_, text, N - 1);
    p_ += N - 1;
    return *this;
  }
  JsonCursor& number(std::uint64_t v) {
    p_ = std::to_chars(p_, p_ + kNumberRoom, v).ptr;
    return *this;
  }
  JsonCursor& number(std::uint32_t v) { return number(std::uint64_t{v}); }
  JsonCursor& number(std::uint16_t v) { return number(std::uint64_t{v}); }
  // Shortest text that reads back as the same double; null when not finite.
  JsonCursor& number(double v);
  JsonCursor& string(std::string_view text);
  char* end() const { return p_; }

 private:
  char* p_;
};

// Appends `text` as a JSON string literal, quotes included.
void append_json_string(std::string& out, std::string_view text);

// A JSON string literal holding `text`.
std::string json_string(std::string_view text);

// The JSON text of a byte buffer: an array of numbers 0 to 255.
std::string json_bytes(std::span<const std::uint8_t> data);

}  // namespace korvane
