/*
 * Turns a legacy Rust symbol into readable text. It strips an LLVM rename suffix and a "_ZN", "ZN"
 * or "__ZN" prefix, splits out the length-prefixed elements and drops a trailing hash element.
 * Each element is then decoded by append_element and joined with "::", and any period-led suffix
 * is kept. Any structural mismatch answers none, so callers can try other schemes.
 */
#include "dwarf/rust_legacy_demangle.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvane {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }
bool is_hex(char c) { return is_lower_hex(c) || (c >= 'A' && c <= 'F'); }

// LLVM appends ".llvm." and hexadecimal digits to symbols it renames during ThinLTO.
std::string_view strip_llvm_suffix(std::string_view name) {
  // Only the first ".llvm." is considered; if anything after it is not hex or '@', the name is
  // kept whole.
  std::size_t at = name.find(".llvm.");
  if (at == std::string_view::npos) return name;
  std::string_view digits = name.substr(at + 6);
  bool all =
      std::all_of(digits.begin(), digits.end(), [](char c) { return is_hex(c) || c == '@'; });
  return all ? name.substr(0, at) : name;
}

// Text after "E" is allowed only as period-separated words that look like symbol text
// (".cold", ".isra.0", ...).
bool is_symbol_suffix(std::string_view suffix) {
  // With no text after "E", the name is accepted.
  if (suffix.empty()) return true;
  if (suffix.front() != '.') return false;
  return std::all_of(suffix.begin(), suffix.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '.' ||
           c == '_' || c == '$';
  });
}

bool is_hash(std::string_view element) {
  return element.size() > 1 && element.front() == 'h' &&
         std::all_of(element.begin() + 1, element.end(), is_hex);
}

void append_utf8(std::string& out, std::uint32_t cp) {
  // Inputs come from unicode_escape, which caps them at 0x10FFFF, so four bytes always suffice;
  // 0xE9 becomes C3 A9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// "$u7e$" style escapes: lower-case hexadecimal of a printable Unicode scalar value.
std::optional<std::uint32_t> unicode_escape(std::string_view code) {
  // One to six hex digits after 'u', so the value fits easily in 32 bits before the range check.
  if (code.size() < 2 || code.size() > 7 || code.front() != 'u') return std::nullopt;
  std::uint32_t cp = 0;
  for (char c : code.substr(1)) {
    if (!is_lower_hex(c)) return std::nullopt;
    cp = cp * 16 + static_cast<std::uint32_t>(is_digit(c) ? c - '0' : c - 'a' + 10);
  }
  bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
  bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (control || surrogate || cp > 0x10FFFF) return std::nullopt;
  return cp;
}

std::optional<char> named_escape(std::string_view code) {
  static constexpr std::pair<std::string_view, char> kEscapes[] = {
      {"SP", '@'}, {"BP", '*'}, {"RF", '&'}, {"LT", '<'},
      {"GT", '>'}, {"LP", '('}, {"RP", ')'}, {"C", ','},
  };
  for (auto [text, c] : kEscapes) {
    if (code == text) return c;
  }
  return std::nullopt;
}

// Decodes one identifier; an escape that is not understood ends decoding and the rest is kept
// as it stands.
void append_element(std::string& out, std::string_view rest) {
  // An identifier that begins with an escape is written with a leading underscore; dropping it
  // leaves '$' first, so "_$LT$T$GT$" decodes to "<T>".
  if (rest.starts_with("_$")) rest.remove_prefix(1);
  while (!rest.empty()) {
    if (rest.front() == '.') {
      // ".." marks a path separator; a single '.' stays literal.
      bool path = rest.size() > 1 && rest[1] == '.';
      out += path ? "::" : ".";
      rest.remove_prefix(path ? 2 : 1);
    } else if (rest.front() == '$') {
      std::size_t end = rest.find('$', 1);
      if (end == std::string_view::npos) break;
      std::string_view code = rest.substr(1, end - 1);
      if (auto c = named_escape(code)) {
        out += *c;
      } else if (auto cp = unicode_escape(code)) {
        append_utf8(out, *cp);
      } else {
        break;
      }
      rest.remove_prefix(end + 1);
    } else {
      std::size_t stop = rest.find_first_of("$.");
      // No escape or period remains, so the tail is appended whole after the loop.
      if (stop == std::string_view::npos) break;
      out.append(rest.substr(0, stop));
      rest.remove_prefix(stop);
    }
  }
  out.append(rest);
}

}  // namespace

std::optional<std::string> demangle_rust_legacy(std::string_view name) {
  name = strip_llvm_suffix(name);
  std::string_view inner;
  if (name.size() > 3 && name.starts_with("_ZN")) {
    inner = name.substr(3);
  } else if (name.size() > 2 && name.starts_with("ZN")) {
    inner = name.substr(2);
  } else if (name.size() > 4 && name.starts_with("__ZN")) {
    inner = name.substr(4);
  } else {
    return std::nullopt;
  }
  // Non-ASCII bytes rule the name out before any parsing.
  if (std::any_of(inner.begin(), inner.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    return std::nullopt;
  }

  std::vector<std::string_view> elements;
  std::size_t pos = 0;
  while (true) {
    // Running out of input before "E" means the nested name never closed.
    if (pos >= inner.size()) return std::nullopt;
    if (inner[pos] == 'E') break;
    if (!is_digit(inner[pos])) return std::nullopt;
    std::size_t length = 0;
    while (pos < inner.size() && is_digit(inner[pos])) {
      length = length * 10 + static_cast<std::size_t>(inner[pos] - '0');
      // Bounding the running length here stops long digit runs from overflowing.
      if (length > inner.size()) return std::nullopt;
      ++pos;
    }
    // Example: "3foo3barE" gives the elements "foo" and "bar"; a length of 0, or one that reaches
    // past the end, rejects the name.
    if (length == 0 || length > inner.size() - pos) return std::nullopt;
    elements.push_back(inner.substr(pos, length));
    pos += length;
  }
  std::string_view suffix = inner.substr(pos + 1);
  if (elements.empty() || !is_symbol_suffix(suffix)) return std::nullopt;

  // A lone element is kept even if it looks like a hash; "_ZN3foo5h12abE" yields "foo".
  if (elements.size() > 1 && is_hash(elements.back())) elements.pop_back();
  std::string out;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i != 0) out += "::";
    append_element(out, elements[i]);
  }
  out.append(suffix);
  return out;
}

}  // namespace korvane
