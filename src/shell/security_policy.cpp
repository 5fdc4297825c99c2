/*
 * Splits a policy at semicolons into directives (the name up to the first space, then trimmed
 * sources), appends each hash in single quotes to script-src, and writes the directives back in
 * their order. A missing script-src is added at the end, seeded with default-src's sources or left
 * empty.
 */
#include "shell/security_policy.hpp"

#include <optional>
#include <vector>

namespace korvane::shell {
namespace {

struct Directive {
  std::string name;
  std::string sources;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<Directive> parse(std::string_view policy) {
  std::vector<Directive> out;
  while (!policy.empty()) {
    auto end = policy.find(';');
    std::string_view part = trim(policy.substr(0, end));
    policy = end == std::string_view::npos ? std::string_view{} : policy.substr(end + 1);
    if (part.empty()) continue;
    auto space = part.find(' ');
    out.push_back({std::string(part.substr(0, space)),
                   space == std::string_view::npos ? "" : std::string(trim(part.substr(space)))});
  }
  return out;
}

Directive* find(std::vector<Directive>& ds, std::string_view name) {
  for (auto& d : ds)
    if (d.name == name) return &d;
  return nullptr;
}

}  // namespace

std::string policy_with_script_hashes(std::string_view policy,
                                      std::span<const std::string_view> hashes) {
  std::vector<Directive> ds = parse(policy);
  if (!hashes.empty()) {
    // When the policy repeats script-src, only the first one is found and extended.
    Directive* script = find(ds, "script-src");
    if (!script) {
      Directive* fallback = find(ds, "default-src");
      ds.push_back({"script-src", fallback ? fallback->sources : ""});
      // Pushing may move the vector's elements, so script is taken from back() after the push.
      script = &ds.back();
    }
    for (auto h : hashes) {
      // With sources 'self' and hash h, the list becomes 'self' 'h'; an empty list gets no leading
      // space.
      if (!script->sources.empty()) script->sources += ' ';
      script->sources += '\'';
      script->sources += h;
      script->sources += '\'';
    }
  }
  std::string out;
  // Each directive is written as its name, its sources and ';', with one space between directives,
  // as in "default-src 'self'; script-src 'self' 'h';".
  for (const auto& d : ds) {
    if (!out.empty()) out += ' ';
    out += d.name;
    if (!d.sources.empty()) out += ' ' + d.sources;
    out += ';';
  }
  return out;
}

}  // namespace korvane::shell
