/*
 * Splits the JSON object of one call into its members and decodes single members, checking syntax
 * with a scanner of its own rather than building a document. ArgObject::parse drives Scanner over
 * the whole text and records each member's unescaped name with a view of its value text. The
 * decode functions later read one such view each: strings and arbitrary values go through
 * Boost.JSON, while unsigned numbers and lists of them are read by scanning digits directly.
 * Errors carry either a scanner position or a reader-style mismatch text built by
 * describe_json_value.
 */
#include "json_args.hpp"

#include "json_value.hpp"
#include "utf8.hpp"

#include <boost/json/parse.hpp>

#include <charconv>
#include <fmt/format.h>
#include <limits>

namespace korvane {
namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// A strict RFC 8259 scanner that only checks syntax and reports where values end.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  void skip_space() {
    while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
  }
  bool at_end() const { return pos_ >= s_.size(); }
  char peek() const { return at_end() ? '\0' : s_[pos_]; }
  std::size_t pos() const { return pos_; }
  void advance() { ++pos_; }

  // Checks one value starting at pos_, after white space, and leaves pos_ just past it. The first
  // character picks the kind, and anything unrecognised goes to number(), which reports "expected
  // value". depth counts the enclosing arrays and objects, so input nested beyond 256 levels fails
  // instead of recursing further.
  std::expected<void, std::string> value(int depth = 0) {
    if (depth > 256) return fail("recursion limit exceeded");
    skip_space();
    if (at_end()) return fail("EOF while parsing a value");
    switch (s_[pos_]) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }

  std::expected<void, std::string> string() {
    ++pos_;  // opening quote
    while (pos_ < s_.size()) {
      auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return {};
      }
      if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
      if (c == '\\') {
        if (++pos_ >= s_.size()) break;
        char e = s_[pos_];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i) {
            if (++pos_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_])))
              return fail("invalid escape");
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return fail("invalid escape");
        }
      }
      ++pos_;
    }
    return fail("EOF while parsing a string");
  }

  // The position is pos_ at the time of the call, counted from the start of the text this scanner
  // was given.
  std::expected<void, std::string> fail(std::string_view what) const {
    return std::unexpected(fmt::format("{} at position {}", what, pos_));
  }

 private:
  std::expected<void, std::string> literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return fail("expected value");
    pos_ += word.size();
    return {};
  }

  // Follows the JSON grammar: an optional minus, then a single 0 or digits not starting with 0,
  // then an optional fraction and exponent, each needing at least one digit. "01" reads as "0" and
  // stops, so the caller fails at the "1". With no digit at all, pos_ goes back to the value's
  // start so that the error points at it.
  std::expected<void, std::string> number() {
    std::size_t start = pos_;
    if (peek() == '-') ++pos_;
    if (peek() == '0') {
      ++pos_;
    } else if (peek() >= '1' && peek() <= '9') {
      while (peek() >= '0' && peek() <= '9') ++pos_;
    } else {
      pos_ = start;
      return fail("expected value");
    }
    if (peek() == '.') {
      ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) return fail("invalid number");
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) return fail("invalid number");
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    return {};
  }

  std::expected<void, std::string> array(int depth) {
    ++pos_;
    skip_space();
    if (peek() == ']') {
      ++pos_;
      return {};
    }
    for (;;) {
      // Elements passed over here need no depth count, since a plain integer holds no nesting.
      skip_plain_integers();
      if (auto r = value(depth + 1); !r) return r;
      skip_space();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        return {};
      }
      return fail(at_end() ? "EOF while parsing a list" : "expected `,` or `]`");
    }
  }

  // Byte buffers are arrays of megabytes of small integers: elements written as a plain
  // integer right before their comma are passed over in a tight loop. Anything else stops it,
  // and the element is read in full by value().
  void skip_plain_integers() {
    // Example: at "12,0,7]" the loop passes "12," and "0," and stops at "7", because a ']' follows
    // it rather than a comma; value() then reads the 7. At "01," it stops after the 0, and value()
    // rejects the leading zero as it would anyway. White space after a comma also stops the loop.
    const char* p = s_.data() + pos_;
    const char* end = s_.data() + s_.size();
    for (;;) {
      const char* q = p;
      if (q < end && *q == '0') {
        ++q;
      } else {
        while (q < end && static_cast<unsigned char>(*q - '0') < 10) ++q;
      }
      if (q == p || q == end || *q != ',') break;
      p = q + 1;
    }
    pos_ = static_cast<std::size_t>(p - s_.data());
  }

  std::expected<void, std::string> object(int depth) {
    ++pos_;
    skip_space();
    if (peek() == '}') {
      ++pos_;
      return {};
    }
    for (;;) {
      skip_space();
      if (peek() != '"') return fail(at_end() ? "EOF while parsing an object" : "key must be a string");
      if (auto r = string(); !r) return r;
      skip_space();
      if (peek() != ':') return fail("expected `:`");
      ++pos_;
      if (auto r = value(depth + 1); !r) return r;
      skip_space();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        return {};
      }
      return fail(at_end() ? "EOF while parsing an object" : "expected `,` or `}`");
    }
  }

  // A view only: the scanned text must outlive the scanner.
  std::string_view s_;
  std::size_t pos_ = 0;
};

std::string_view trim(std::string_view json) {
  while (!json.empty() && is_space(json.front())) json.remove_prefix(1);
  while (!json.empty() && is_space(json.back())) json.remove_suffix(1);
  return json;
}

// The text of a string literal the scanner accepted. Escapes go through the JSON reader, which
// also refuses what the scanner lets by (invalid UTF-8, lone surrogates): an error, not a throw.
std::expected<std::string, std::string> unescape_string(std::string_view literal) {
  if (!is_valid_utf8(literal)) return std::unexpected("string is not valid UTF-8");
  // With no backslash, the text is exactly what lies between the quotes, so no parse is needed.
  if (literal.find('\\') == std::string_view::npos) {
    return std::string(literal.substr(1, literal.size() - 2));
  }
  boost::system::error_code ec;
  // The error_code overload reports failure instead of throwing. An accepted literal parses as a
  // JSON string, so as_string holds.
  boost::json::value v = boost::json::parse(literal, ec);
  if (ec) return std::unexpected(ec.message());
  return std::string(v.as_string());
}

std::string mismatch(std::string_view json, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json_value(json), expected);
}

// Besides success there are three outcomes. Text that is not an unsigned digit string (a float, a
// string, a lone "-") gives "invalid type". A negative integer, or one within 64 bits but above
// Int's maximum, gives "invalid value". More digits than 64 bits hold make from_chars fail and
// give "invalid type: integer". Example for u16: "70000" gives invalid value: integer `70000`,
// expected u16, and "1.5" gives invalid type: floating point `1.5`, expected u16.
template <class Int>
std::expected<Int, std::string> decode_unsigned(std::string_view json, std::string_view name) {
  json = trim(json);
  bool negative = !json.empty() && json.front() == '-';
  std::string_view digits = negative ? json.substr(1) : json;
  bool integral = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!integral) return std::unexpected(mismatch(json, name));
  if (negative) {
    return std::unexpected(fmt::format("invalid value: integer `{}`, expected {}", json, name));
  }
  std::uint64_t v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (r.ec != std::errc() || v > std::numeric_limits<Int>::max()) {
    if (r.ec != std::errc()) return std::unexpected(mismatch(json, name));
    return std::unexpected(fmt::format("invalid value: integer `{}`, expected {}", json, name));
  }
  return static_cast<Int>(v);
}

// Scans `[n, n, ...]` of unsigned integers no larger than `max` in one pass.
template <class Int>
std::expected<std::vector<Int>, std::string> decode_unsigned_list(std::string_view json,
                                                                  std::string_view element) {
  json = trim(json);
  if (json.empty() || json.front() != '[') return std::unexpected(mismatch(json, "a sequence"));
  std::vector<Int> out;
  // Every element but the last takes at least two characters: one allocation suffices.
  out.reserve(json.size() / 2 + 1);
  const char* p = json.data() + 1;
  const char* end = json.data() + json.size();
  auto skip = [&] {
    while (p < end && is_space(*p)) ++p;
  };
  skip();
  if (p < end && *p == ']') return out;
  for (;;) {
    // Nearly every element is a plain integer of a few digits right before its comma.
    {
      // Reads at most 19 digits, so v cannot overflow 64 bits. It takes the element only when a
      // comma follows at once, there is no leading zero and the value fits Int. Anything else (the
      // last element, white space, a sign, a large number) falls through to the reading below,
      // which starts again from the same p.
      const char* q = p;
      std::uint64_t v = 0;
      while (q < end && q - p < 19 && static_cast<unsigned char>(*q - '0') < 10) {
        v = v * 10 + static_cast<unsigned>(*q - '0');
        ++q;
      }
      if (q > p && q < end && *q == ',' && !(q - p > 1 && *p == '0') &&
          v <= std::numeric_limits<Int>::max()) {
        out.push_back(static_cast<Int>(v));
        p = q + 1;
        continue;
      }
    }
    // Allows white space around the element and tracks overflow over any number of digits, because
    // the outcome decides the wording of the error.
    skip();
    const char* start = p;
    std::uint64_t v = 0;
    bool overflow = false;
    while (p < end && *p >= '0' && *p <= '9') {
      unsigned d = static_cast<unsigned>(*p - '0');
      if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
      v = v * 10 + d;
      ++p;
    }
    // Example for u8: in "[1,300]" the fast path takes 1, then 300 counts as plain here but is
    // above 255 and goes to the error branch.
    bool plain = p > start && p < end && (*p == ',' || *p == ']' || is_space(*p)) &&
                 !(p - start > 1 && *start == '0');
    if (!plain || overflow || v > std::numeric_limits<Int>::max()) {
      // Something other than a small unsigned integer: find its extent to describe it.
      Scanner scan(std::string_view(start, static_cast<std::size_t>(end - start)));
      if (auto r = scan.value(); !r) return std::unexpected(r.error());
      std::string_view item(start, scan.pos());
      std::string_view t = trim(item);
      bool integer = !t.empty() && t.find_first_not_of("-0123456789") == std::string_view::npos;
      if (integer) {
        return std::unexpected(fmt::format("invalid value: integer `{}`, expected {}", t, element));
      }
      return std::unexpected(mismatch(t, element));
    }
    out.push_back(static_cast<Int>(v));
    skip();
    if (p < end && *p == ',') {
      ++p;
      continue;
    }
    // The closing bracket must be the last character of the trimmed text.
    if (p < end && *p == ']' && p + 1 == end) return out;
    return std::unexpected(std::string(p < end ? "expected `,` or `]`" : "EOF while parsing a list"));
  }
}

}  // namespace

// Members keep string views into text, so the returned object must not outlive it. Text that is
// not an object is first scanned in full, so that a syntax error is reported ahead of the type
// mismatch.
std::expected<ArgObject, std::string> ArgObject::parse(std::string_view text) {
  Scanner scan(text);
  scan.skip_space();
  if (scan.peek() != '{') {
    if (auto r = scan.value(); !r) return std::unexpected(r.error());
    return std::unexpected(mismatch(trim(text), "a map"));
  }
  ArgObject out;
  scan.advance();
  scan.skip_space();
  if (scan.peek() == '}') {
    scan.advance();
  } else {
    for (;;) {
      scan.skip_space();
      if (scan.peek() != '"') {
        return std::unexpected(
            scan.fail(scan.at_end() ? "EOF while parsing an object" : "key must be a string").error());
      }
      std::size_t key_start = scan.pos();
      if (auto r = scan.string(); !r) return std::unexpected(r.error());
      // The key's literal, quotes included, is unescaped now so that duplicates are compared by
      // their decoded text. A failure is positioned just past the key.
      auto key = unescape_string(text.substr(key_start, scan.pos() - key_start));
      if (!key) return std::unexpected(scan.fail(key.error()).error());
      scan.skip_space();
      if (scan.peek() != ':') return std::unexpected(scan.fail("expected `:`").error());
      scan.advance();
      // Skipping white space here puts value_start on the value's first character, so the recorded
      // view has no leading space.
      scan.skip_space();
      std::size_t value_start = scan.pos();
      if (auto r = scan.value(); !r) return std::unexpected(r.error());
      // Checked only after the value is scanned, so a syntax error inside a repeated member is
      // reported first. The lookup is linear, which makes parse quadratic in the number of
      // members.
      if (out.find(*key)) return std::unexpected(fmt::format("duplicate field `{}`", *key));
      out.members_.emplace_back(std::move(*key), text.substr(value_start, scan.pos() - value_start));
      scan.skip_space();
      if (scan.peek() == ',') {
        scan.advance();
        continue;
      }
      if (scan.peek() == '}') {
        scan.advance();
        break;
      }
      return std::unexpected(scan.fail("expected `,` or `}`").error());
    }
  }
  scan.skip_space();
  // Only white space may follow the closing brace.
  if (!scan.at_end()) return std::unexpected(scan.fail("trailing characters").error());
  return out;
}

std::optional<std::string_view> ArgObject::find(std::string_view key) const {
  for (const auto& [name, value] : members_) {
    if (name == key) return value;
  }
  return std::nullopt;
}

// Decides by the first character only; any other start is taken as a number, which counts as an
// integer when it has no '.', 'e' or 'E'. Example: "1e3" gives floating point `1e3`, and "-1"
// gives integer `-1`.
std::string describe_json_value(std::string_view json) {
  json = trim(json);
  if (json.empty()) return "nothing";
  switch (json.front()) {
    case '"': return fmt::format("string {}", json);
    case '[': return "sequence";
    case '{': return "map";
    case 'n': return "null";
    case 't':
    case 'f': return fmt::format("boolean `{}`", json);
    default: break;
  }
  bool integer = json.find_first_of(".eE") == std::string_view::npos;
  return fmt::format("{} `{}`", integer ? "integer" : "floating point", json);
}

std::expected<std::string, std::string> decode_text(std::string_view json) {
  json = trim(json);
  if (json.empty() || json.front() != '"') return std::unexpected(mismatch(json, "a string"));
  // unescape_string expects a complete literal, quotes included, such as the scanner accepts.
  return unescape_string(json);
}

std::expected<bool, std::string> decode_bool(std::string_view json) {
  json = trim(json);
  if (json == "true") return true;
  if (json == "false") return false;
  return std::unexpected(mismatch(json, "a boolean"));
}

std::expected<std::uint16_t, std::string> decode_u16(std::string_view json) {
  return decode_unsigned<std::uint16_t>(json, "u16");
}

std::expected<std::uint32_t, std::string> decode_u32(std::string_view json) {
  return decode_unsigned<std::uint32_t>(json, "u32");
}

std::expected<std::uint64_t, std::string> decode_u64(std::string_view json) {
  return decode_unsigned<std::uint64_t>(json, "u64");
}

std::expected<std::vector<std::uint8_t>, std::string> decode_bytes(std::string_view json) {
  return decode_unsigned_list<std::uint8_t>(json, "u8");
}

std::expected<std::vector<std::uint64_t>, std::string> decode_u64_list(std::string_view json) {
  return decode_unsigned_list<std::uint64_t>(json, "u64");
}

// Unlike the other decoders, the value here goes through a full strict parse.
std::expected<boost::json::value, std::string> decode_value(std::string_view json) {
  return parse_json_value(json);
}

}  // namespace korvane
