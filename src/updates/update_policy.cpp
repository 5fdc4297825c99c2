/*
 * Reads, writes and adjusts the update policy. parse_update_policy accepts either an object with
 * named members or a four-element array in member order. Both forms reduce to the members' raw
 * JSON texts and go through from_members, which decodes and checks each one.
 * update_policy_file_text writes the pretty file form and update_policy_json the compact reply
 * form, both with all four keys and null for absent values. apply_policy_overrides layers text
 * overrides on a loaded policy.
 */
#include "updates/update_policy.hpp"

#include "lib/json_args.hpp"
#include "lib/json_writer.hpp"
#include "lib/text_trim.hpp"

#include <fmt/format.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace korvane {
namespace {

using namespace std::string_view_literals;

// mode_name indexes this array by the enum's value and mode_named returns the index as the enum,
// so the order must match UpdateMode's enumerators.
constexpr std::array kModeNames = {"manual"sv, "auto"sv, "off"sv};

std::string_view mode_name(UpdateMode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }

std::optional<UpdateMode> mode_named(std::string_view name) {
  auto it = std::ranges::find(kModeNames, name);
  if (it == kModeNames.end()) return std::nullopt;
  return static_cast<UpdateMode>(it - kModeNames.begin());
}

// Updates are fetched only over verified TLS; a file:// or plain http:// endpoint would let
// whoever edits the policy, or sits on the network, choose what the updater reads.
bool is_https_url(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  return std::ranges::none_of(url,
                              [](unsigned char c) { return c < 0x20 || c == 0x7F || c == ' '; });
}

std::string_view trim_json(std::string_view json) {
  auto first = json.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // An all-blank input yields an empty view; otherwise both ends are cut, so "  null " becomes
  // "null".
  return json.substr(first, json.find_last_not_of(" \t\r\n") - first + 1);
}

std::expected<UpdateMode, std::string> unknown_mode(std::string_view name) {
  return std::unexpected(
      fmt::format("unknown variant `{}`, expected one of `manual`, `auto`, `off`", name));
}

// A mode is its name as a string, or an object holding its name as the single key with null.
std::expected<UpdateMode, std::string> decode_mode(std::string_view json) {
  json = trim_json(json);
  if (json.starts_with('"')) {
    auto name = decode_text(json);
    if (!name) return std::unexpected(name.error());
    if (auto mode = mode_named(*name)) return *mode;
    return unknown_mode(*name);
  }
  // The object form, such as {"auto": null}, must hold exactly one key whose value is null.
  if (json.starts_with('{')) {
    auto parsed = decode_value(json);
    if (!parsed) return std::unexpected(parsed.error());
    const boost::json::object& object = parsed->as_object();
    if (object.size() != 1) {
      return std::unexpected("invalid type: map, expected a map with a single key");
    }
    const auto& [name, value] = *object.begin();
    auto mode = mode_named(name);
    if (!mode) return unknown_mode(name);
    if (!value.is_null()) {
      return std::unexpected(fmt::format("invalid type: {}, expected unit",
                                         describe_json_value(boost::json::serialize(value))));
    }
    return *mode;
  }
  // Anything else, such as a number, fails with a description of the value.
  return std::unexpected(
      fmt::format("invalid type: {}, expected enum UpdateMode", describe_json_value(json)));
}

template <class T>
std::expected<std::optional<T>, std::string> decode_optional(
    std::optional<std::string_view> json,
    std::expected<T, std::string> (*decode)(std::string_view)) {
  // An absent member and an explicit null both give an empty optional without calling decode.
  if (!json || trim_json(*json) == "null") return std::optional<T>();
  auto value = decode(*json);
  if (!value) return std::unexpected(value.error());
  return std::optional<T>(std::move(*value));
}

// Builds the policy from its members' raw JSON texts (none when a member is absent).
std::expected<UpdatePolicy, std::string> from_members(std::optional<std::string_view> mode,
                                                      std::optional<std::string_view> channel,
                                                      std::optional<std::string_view> endpoint,
                                                      std::optional<std::string_view> epoch) {
  // mode and channel are required, and their absence is reported before any member is decoded;
  // after that, decode errors follow member order.
  if (!mode) return std::unexpected("missing field `mode`");
  if (!channel) return std::unexpected("missing field `channel`");
  UpdatePolicy policy;
  auto m = decode_mode(*mode);
  if (!m) return std::unexpected(m.error());
  policy.mode = *m;
  auto c = decode_text(*channel);
  if (!c) return std::unexpected(c.error());
  if (c->size() > kMaxChannelBytes) {
    return std::unexpected(fmt::format("channel must be at most {} bytes", kMaxChannelBytes));
  }
  policy.channel = std::move(*c);
  auto e = decode_optional<std::string>(endpoint, &decode_text);
  if (!e) return std::unexpected(e.error());
  // The endpoint is checked only when present; null leaves it unset.
  if (*e && !is_https_url(**e)) {
    return std::unexpected(
        "custom_endpoint must be an https:// URL without blanks or control "
        "characters");
  }
  policy.custom_endpoint = std::move(*e);
  auto t = decode_optional<std::uint64_t>(epoch, &decode_u64);
  if (!t) return std::unexpected(t.error());
  policy.last_check_epoch = *t;
  return policy;
}

std::expected<UpdatePolicy, std::string> from_array(std::string_view json) {
  auto parsed = decode_value(json);
  if (!parsed) return std::unexpected(parsed.error());
  const boost::json::array& items = parsed->as_array();
  if (items.size() != 4) {
    return std::unexpected(fmt::format(
        "invalid length {}, expected struct UpdatePolicy with 4 elements", items.size()));
  }
  std::array<std::string, 4> texts;
  // Each element is serialized back to JSON text, so the array form is checked exactly like the
  // object form; the order is mode, channel, endpoint, epoch.
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = boost::json::serialize(items[i]);
  return from_members(texts[0], texts[1], texts[2], texts[3]);
}

}  // namespace

std::expected<UpdatePolicy, std::string> parse_update_policy(std::string_view json) {
  // A leading [ after blanks selects the array form; everything else is parsed as an object.
  if (trim_json(json).starts_with('[')) return from_array(json);
  auto object = ArgObject::parse(json);
  if (!object) return std::unexpected(object.error());
  return from_members(object->find("mode"), object->find("channel"),
                      object->find("custom_endpoint"), object->find("last_check_epoch"));
}

std::string update_policy_file_text(const UpdatePolicy& policy) {
  // Keys are written in a fixed order with two-space indentation, and absent values as null, which
  // parse_update_policy reads back through decode_optional.
  std::string text = "{\n  \"mode\": ";
  append_json_string(text, mode_name(policy.mode));
  text += ",\n  \"channel\": ";
  append_json_string(text, policy.channel);
  text += ",\n  \"custom_endpoint\": ";
  if (policy.custom_endpoint) {
    append_json_string(text, *policy.custom_endpoint);
  } else {
    text += "null";
  }
  text += ",\n  \"last_check_epoch\": ";
  text += policy.last_check_epoch ? std::to_string(*policy.last_check_epoch) : "null";
  text += "\n}";
  return text;
}

std::string update_policy_json(const UpdatePolicy& policy) {
  std::string out;
  JsonWriter json(out);
  json.begin_object()
      .key("mode")
      .value(mode_name(policy.mode))
      .key("channel")
      .value(policy.channel);
  json.key("custom_endpoint");
  if (policy.custom_endpoint) {
    json.value(*policy.custom_endpoint);
  } else {
    json.null();
  }
  json.key("last_check_epoch");
  if (policy.last_check_epoch) {
    json.value(*policy.last_check_epoch);
  } else {
    json.null();
  }
  json.end_object();
  return out;
}

UpdatePolicy apply_policy_overrides(UpdatePolicy policy, std::optional<std::string_view> mode_text,
                                    std::optional<std::string_view> endpoint_text) {
  if (mode_text) {
    // The mode is trimmed and lowercased, so " Auto " selects auto; an unknown name leaves the
    // mode as it was.
    std::string name(trim_unicode_space(*mode_text));
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (auto mode = mode_named(name)) policy.mode = *mode;
  }
  if (endpoint_text) {
    std::string_view endpoint = trim_unicode_space(*endpoint_text);
    // The endpoint is trimmed but keeps its case, and is applied only when it passes is_https_url;
    // otherwise the loaded endpoint stays.
    if (is_https_url(endpoint)) policy.custom_endpoint = std::string(endpoint);
  }
  return policy;
}

}  // namespace korvane
