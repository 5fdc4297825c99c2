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
  out.resize_and_overwrite(old + most, [&](char* p, std::size_t) {
    return static_cast<std::size_t>(write(p + old) - p);
  });
}

bool needs_escape(std::string_view text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '"' || c == '\\') return true;
  }
  return false;
}

char* copy_text(char* p, std::string_view text) {
  if (text.size() > 16) return std::copy(text.begin(), text.end(), p);
  for (char c : text) *p++ = c;
  return p;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + start, i - start);
    start = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  }
  out.append(text.data() + start, text.size() - start);
  out.push_back('"');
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
  if (needs_escape(text)) {
    if (comma) out_.push_back(',');
    append_json_string(out_, text);
    if (suffix) out_.push_back(suffix);
    return;
  }
  append_with(out_, text.size() + 4, [&](char* p) {
    if (comma) *p++ = ',';
    *p++ = '"';
    p = copy_text(p, text);
    *p++ = '"';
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
  if (!std::isfinite(v)) return null();
  bool comma = take_separator();
  append_with(out_, 33, [&](char* p) {
    if (comma) *p++ = ',';
    return std::to_chars(p, p + 32, v).ptr;
  });
  return *this;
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

}  // namespace korvane
