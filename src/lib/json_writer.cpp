/*
 * Appends compact JSON text to a caller's string. JsonWriter keeps one flag per open array or
 * object in first_, plus a flag for a pending key, and take_separator uses them to decide whether
 * a comma comes before the next item. Every piece is written through append_with, which sizes the
 * string once for the piece's upper bound and then cuts it to what was written. JsonCursor writes
 * numbers and strings straight into such a sized region.
 */
#include "json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace korvane {
namespace {

// "0," to "255," once, so that a byte costs one table copy.
struct ByteTexts {
  std::array<std::array<char, 4>, 256> text{};
  std::array<std::uint8_t, 256> length{};
  ByteTexts() {
    for (int b = 0; b < 256; ++b) {
      // Three characters hold up to "255"; the comma follows the digits, and length counts it.
      // Example: 7 gives "7," with length 2, and 255 gives "255," with length 4.
      auto r = std::to_chars(text[b].data(), text[b].data() + 3, b);
      *r.ptr = ',';
      length[b] = static_cast<std::uint8_t>(r.ptr - text[b].data() + 1);
    }
  }
};
const ByteTexts kByteTexts;

// Appends what `write(char* at) -> char* end` puts there, at most `most` characters, in one
// step: results of megabytes are made of millions of short pieces, and a library call per
// piece would cost more than the piece itself.
template <class Write>
void append_with(std::string& out, std::size_t most, Write write) {
  std::size_t old = out.size();
  // The write callback must stay within most characters from old, because the region is sized for
  // exactly that and holds unspecified contents until written. The string then ends where the
  // callback says.
  out.resize_and_overwrite(old + most, [&](char* p, std::size_t) {
    return static_cast<std::size_t>(write(p + old) - p);
  });
}

char* copy_text(char* p, std::string_view text) {
  // Short texts are copied one character at a time, longer ones through std::copy.
  if (text.size() > 16) return std::copy(text.begin(), text.end(), p);
  for (char c : text) *p++ = c;
  return p;
}

// Writes `text` as a string literal; at most JsonCursor::string_room(text.size()) characters.
char* write_json_string(char* p, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '"';
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // Bytes of 0x80 and above are copied as they are, so multibyte UTF-8 passes through unchanged;
    // only control characters, the quote and the backslash are escaped.
    if (c >= 0x20 && c != '"' && c != '\\') {
      *p++ = ch;
      continue;
    }
    *p++ = '\\';
    switch (c) {
      case '"': *p++ = '"'; break;
      case '\\': *p++ = '\\'; break;
      case '\n': *p++ = 'n'; break;
      case '\r': *p++ = 'r'; break;
      case '\t': *p++ = 't'; break;
      case '\b': *p++ = 'b'; break;
      case '\f': *p++ = 'f'; break;
      default:
        p = std::copy_n("u00", 3, p);
        *p++ = kHex[c >> 4];
        *p++ = kHex[c & 15];
    }
  }
  *p++ = '"';
  return p;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  append_with(out, JsonCursor::string_room(text.size()),
              [&](char* p) { return write_json_string(p, text); });
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string json_bytes(std::span<const std::uint8_t> data) {
  std::string out;
  JsonWriter(out).bytes(data);
  return out;
}

// After a key no comma is due, and at the top level, outside any container, none is due either.
// Otherwise the innermost container's flag says whether this is its first item, and the flag is
// cleared so that later items get a comma.
bool JsonWriter::take_separator() {
  if (after_key_) {
    after_key_ = false;
    return false;
  }
  if (first_.empty()) return false;
  bool comma = !first_.back();
  first_.back() = false;
  return comma;
}

void JsonWriter::quoted(std::string_view text, char suffix) {
  bool comma = take_separator();
  // Two extra characters of room: one for the comma before and one for the suffix after.
  append_with(out_, JsonCursor::string_room(text.size()) + 2, [&](char* p) {
    if (comma) *p++ = ',';
    p = write_json_string(p, text);
    if (suffix) *p++ = suffix;
    return p;
  });
}

JsonWriter& JsonWriter::begin_object() {
  if (take_separator()) out_.push_back(',');
  out_.push_back('{');
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_.push_back('}');
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  if (take_separator()) out_.push_back(',');
  out_.push_back('[');
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_.push_back(']');
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  quoted(name, ':');
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t v) {
  bool comma = take_separator();
  // 21 characters: a comma plus the 20 digits of the largest uint64. The most negative int64 also
  // takes 20 with its sign.
  append_with(out_, 21, [&](char* p) {
    if (comma) *p++ = ',';
    return std::to_chars(p, p + 20, v).ptr;
  });
  return *this;
}

JsonWriter& JsonWriter::value(std::int64_t v) {
  bool comma = take_separator();
  append_with(out_, 21, [&](char* p) {
    if (comma) *p++ = ',';
    return std::to_chars(p, p + 20, v).ptr;
  });
  return *this;
}

JsonWriter& JsonWriter::value(double v) {
  return value_with(JsonCursor::kNumberRoom, [&](char* p) { return JsonCursor(p).number(v).end(); });
}

JsonWriter& JsonWriter::value(bool v) { return raw(v ? "true" : "false"); }

JsonWriter& JsonWriter::value(std::string_view text) {
  quoted(text, 0);
  return *this;
}

JsonWriter& JsonWriter::null() { return raw("null"); }

JsonWriter& JsonWriter::raw(std::string_view json) {
  bool comma = take_separator();
  append_with(out_, json.size() + 1, [&](char* p) {
    if (comma) *p++ = ',';
    return copy_text(p, json);
  });
  return *this;
}

JsonWriter& JsonWriter::bytes(std::span<const std::uint8_t> data) {
  bool comma = take_separator();
  // Room for '[', ']' and a comma, plus four per byte. The four-byte copy below therefore stays
  // inside the room even for the last byte, and whatever it writes past an entry's length is
  // overwritten by the next entry or the bracket, or lies past the returned end.
  append_with(out_, 3 + data.size() * 4, [&](char* p) {
    if (comma) *p++ = ',';
    *p++ = '[';
    for (std::uint8_t b : data) {
      // Copying four bytes unconditionally is cheaper than a variable-length copy.
      std::copy_n(kByteTexts.text[b].data(), 4, p);
      p += kByteTexts.length[b];
    }
    if (!data.empty()) --p;  // the last comma
    *p++ = ']';
    return p;
  });
  return *this;
}

JsonCursor& JsonCursor::number(double v) {
  // A double that is not finite has no JSON form and is written as null. Any other uses to_chars'
  // shortest text, which reads back as the same double.
  if (!std::isfinite(v)) return raw("null");
  p_ = std::to_chars(p_, p_ + kNumberRoom, v).ptr;
  return *this;
}

JsonCursor& JsonCursor::string(std::string_view text) {
  p_ = write_json_string(p_, text);
  return *this;
}

}  // namespace korvane
