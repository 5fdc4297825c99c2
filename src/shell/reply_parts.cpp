#include "shell/reply_parts.hpp"

#include <algorithm>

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

// `elements` as a JSON array: a part of a megabyte, copied once.
std::string bracketed(std::string_view elements) {
  std::string out;
  out.reserve(elements.size() + 2);
  out.append("[").append(elements).append("]");
  return out;
}

// An array of a JSON text and its elements in runs of at least a part of text each (the last
// may be shorter), as ranges of the text.
struct ArrayRuns {
  std::size_t begin = 0, end = 0;  // the array, brackets included
  std::vector<std::pair<std::size_t, std::size_t>> runs;
};

// The array whose opening bracket is at `open`, cut while it is walked: the reply's largest
// array is most of its text, walked once.
ArrayRuns array_runs(std::string_view json, std::size_t open, std::size_t part_bytes) {
  ArrayRuns array{.begin = open, .end = 0, .runs = {}};
  std::size_t start = skip_space(json, open + 1);
  std::size_t at = start;
  while (at < json.size() && json[at] != ']') {
    std::size_t end = skip_value(json, at);
    std::size_t next = skip_space(json, end);
    if (next >= json.size() || json[next] != ',') {
      at = next;
      break;
    }
    if (end - start >= part_bytes) {
      array.runs.emplace_back(start, end);
      start = skip_space(json, next + 1);
      at = start;
    } else {
      at = skip_space(json, next + 1);
    }
  }
  std::size_t last_end = std::min(at, json.size());
  while (last_end > start && is_space(json[last_end - 1])) --last_end;
  array.runs.emplace_back(start, last_end);
  array.end = std::min(at + 1, json.size());
  return array;
}

}  // namespace

std::vector<LongString> long_plain_strings(std::string_view json, std::size_t min_chars) {
  return LongStringFinder(json, min_chars).find();
}

std::optional<ReplyParts> split_reply(std::string_view json, std::size_t part_bytes) {
  // The replies come from the program's own JSON writers: the text is valid JSON.
  std::size_t i = skip_space(json, 0);
  if (i >= json.size() || json[i] != '{') return std::nullopt;
  std::string_view key;
  ArrayRuns largest;
  for (i = skip_space(json, i + 1); i < json.size() && json[i] == '"';) {
    std::size_t key_end = skip_value(json, i);
    std::size_t value = skip_space(json, skip_space(json, key_end) + 1);
    std::size_t value_end = 0;
    if (value < json.size() && json[value] == '[') {
      ArrayRuns array = array_runs(json, value, part_bytes);
      value_end = array.end;
      if (array.end - array.begin > largest.end - largest.begin) {
        key = json.substr(i, key_end - i);
        largest = std::move(array);
      }
    } else {
      value_end = skip_value(json, value);
    }
    i = skip_space(json, value_end);
    if (i < json.size() && json[i] == ',') i = skip_space(json, i + 1);
  }
  if (largest.end - largest.begin <= part_bytes) return std::nullopt;

  ReplyParts parts{.key = std::string(key), .arrays = {}, .rest = {}};
  for (auto [from, to] : largest.runs)
    parts.arrays.push_back(bracketed(json.substr(from, to - from)));
  parts.rest.reserve(json.size() - (largest.end - largest.begin) + 2);
  parts.rest.append(json.substr(0, largest.begin)).append("[]").append(json.substr(largest.end));
  return parts;
}

}  // namespace korvane::shell
