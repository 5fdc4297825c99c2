// A large JSON reply cut into parts the page takes one script evaluation at a time: parsing
// tens of megabytes at once holds the page's only thread for seconds, with no frame painted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::shell {

struct ReplyParts {
  std::string key;                  // the member whose array was cut out, as its JSON literal
  std::vector<std::string> arrays;  // its elements in order, as JSON arrays of about a part each
  std::string rest;                 // the object with that member's value written as []
};

// Cuts the largest array member of a JSON object into arrays of at least `part_bytes` of text
// each (the last may be shorter); none when the text is no object or that array is no larger
// than one part. The text must be valid JSON (the program's own replies are).
std::optional<ReplyParts> split_reply(std::string_view json, std::size_t part_bytes);

// A string in a JSON text long enough to travel on its own (a table's base64 data, a byte
// array's): the page takes its characters as they are, with no parse, and puts it back in place.
struct LongString {
  std::string path;         // the keys and indices that lead to it, as a JSON array ("[]": the
                            // whole text is the string)
  std::size_t begin = 0;    // where its literal starts in the text (the opening quote)
  std::string_view inside;  // its characters between the quotes
};

// The strings of at least `min_chars` characters with nothing escaped, in text order; those
// nested deeper than a few levels are not looked for. The text must be valid JSON.
std::vector<LongString> long_plain_strings(std::string_view json, std::size_t min_chars);

}  // namespace korvane::shell
