// The scripts that hand channel messages to the page. Each is one statement on one line, so
// the queue can run several as one evaluation.
#pragma once

#include "shell/reply_parts.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::shell {

// One channel message (JSON text). The JSON travels as a string literal for JSON.parse: a script
// engine scans a string literal far faster than it parses the same megabytes as an array
// literal.
std::string delivery_script(std::uint64_t channel, std::string_view json);

// A large reply in parts (see reply_parts.hpp): each part adds elements to the array the page
// collects for the channel, and the joined script delivers the object with them put in place
// of its `key` member (`key_literal`: the member name as a JSON string literal).
std::string part_delivery_script(std::uint64_t channel, std::string_view array_json);
std::string joined_delivery_script(std::uint64_t channel, std::string_view object_json,
                                   std::string_view key_literal);

// What the last script does with the joined text: parse it once, or hand it over whole as a
// string for a caller that reads the reply as text.
enum class TextEnd { Parsed, Whole };

// A large reply that is not cut into parts: its text in pieces of about `piece_bytes` (never
// inside a UTF-8 sequence), one evaluation each, and a last script that takes the joined text.
// Carrying ten megabytes into the page in one evaluation holds it unpainted for a third of a
// second; the parse alone takes a fifth of that.
std::vector<std::string> text_piece_scripts(std::uint64_t channel, std::string_view json,
                                            std::size_t piece_bytes, TextEnd end = TextEnd::Parsed);

// A large reply with long strings (see reply_parts.hpp): each string's characters in pieces
// and a script that closes it; then the rest of the text, each of those strings written as "",
// in pieces; and a last script that parses the rest once and puts each string back in its place.
// The strings are only carried, never parsed.
std::vector<std::string> spliced_text_scripts(std::uint64_t channel, std::string_view json,
                                              const std::vector<LongString>& strings,
                                              std::size_t piece_bytes);

}  // namespace korvane::shell
