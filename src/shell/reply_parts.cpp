#include "shell/reply_parts.hpp"

namespace korvane::shell {
namespace {

// Where the quote that closes a string is, searching from `i` inside it; the text's size when
// there is none. A quote closes the string unless an odd run of backslashes stands before it.
// The search for quotes goes in bulk: most of a large reply's text is long strings.
std::size_t closing_quote(std::string_view json, std::size_t i) {
  for (;;) {
    std::size_t quote = json.find('"', i);
    if (quote == std::string_view::npos) return json.size();
    std::size_t run = quote;
    while (run > i && json[run - 1] == '\\') --run;
    if ((quote - run) % 2 == 0) return quote;
    i = quote + 1;
  }
}

// Walks one JSON value of text that is known to be valid: strings, nested arrays and objects
// are passed over whole. Returns the index just after the value.
std::size_t skip_value(std::string_view json, std::size_t i) {
  int depth = 0;
  for (; i < json.size(); ++i) {
    char c = json[i];
    if (c == '"') {
      i = closing_quote(json, i + 1);
      if (i == json.size()) return i;
      if (depth == 0) return i + 1;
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

// Walks the values of a JSON text, keeping the keys and indices that lead to the current one,
// and collects its long strings with nothing escaped. Each step leaves `i` after its value.
class LongStringFinder {
 public:
  LongStringFinder(std::string_view json, std::size_t min_chars) : json_(json), min_(min_chars) {}

  std::vector<LongString> find() {
    std::size_t i = 0;
    value(i, 0);
    return std::move(found_);
  }

 private:
  static constexpr int kMaxDepth = 8;

  void value(std::size_t& i, int depth) {
    i = skip_space(json_, i);
    if (i >= json_.size()) return;
    char c = json_[i];
    if (c == '"') {
      std::size_t end = skip_value(json_, i);
      std::string_view inside = json_.substr(i + 1, end - i - 2);
      if (inside.size() >= min_ && inside.find('\\') == std::string_view::npos) {
        found_.push_back({.path = path_text(), .begin = i, .inside = inside});
      }
      i = end;
    } else if ((c == '{' || c == '[') && depth < kMaxDepth) {
      members(i, depth, c == '{');
    } else {
      i = skip_value(json_, i);
    }
  }

  void members(std::size_t& i, int depth, bool object) {
    std::size_t index = 0;
    for (i = skip_space(json_, i + 1); i < json_.size() && json_[i] != '}' && json_[i] != ']';) {
      if (object) {
        std::size_t key_end = skip_value(json_, i);
        path_.push_back({.key = json_.substr(i, key_end - i), .index = 0});
        i = skip_space(json_, key_end) + 1;
      } else {
        path_.push_back({.key = {}, .index = index++});
      }
      value(i, depth + 1);
      path_.pop_back();
      i = skip_space(json_, i);
      if (i < json_.size() && json_[i] == ',') i = skip_space(json_, i + 1);
    }
    ++i;
  }

  std::string path_text() const {
    std::string out = "[";
    for (const Step& step : path_) {
      if (out.size() > 1) out += ',';
      if (step.key.empty()) {
        out += std::to_string(step.index);
      } else {
        out += step.key;
      }
    }
    return out + "]";
  }

  // A member's name as its JSON literal, or (with no name) an element's index. Only the path of
  // a long string is ever written out, and an array may hold a hundred thousand short ones.
  struct Step {
    std::string_view key;
    std::size_t index;
  };

  std::string_view json_;
  std::size_t min_;
  std::vector<Step> path_;
  std::vector<LongString> found_;
};

}  // namespace

std::vector<LongString> long_plain_strings(std::string_view json, std::size_t min_chars) {
  return LongStringFinder(json, min_chars).find();
}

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
