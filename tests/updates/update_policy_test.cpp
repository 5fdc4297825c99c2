/*
 * Unit tests of the update policy value. parse_update_policy reads an object or a four-element
 * array and returns errors as text. update_policy_file_text and update_policy_json write the value
 * out pretty and compact, and the file text parses back to an equal value. apply_policy_overrides
 * lays an environment mode and endpoint over a stored policy.
 */
#include "updates/update_policy.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

// Fields go in order: mode, channel, endpoint, epoch, the same order the array form uses.
UpdatePolicy policy(UpdateMode mode, std::string channel, std::optional<std::string> endpoint,
                    std::optional<std::uint64_t> epoch) {
  return {mode, std::move(channel), std::move(endpoint), epoch};
}

TEST(UpdatePolicy, ReadsObjectsAndArrays) {
  struct Case {
    const char* json;
    UpdatePolicy expected;
  };
  // Unknown members are ignored, mode may also be an object with a null value, and the epoch
  // accepts the largest uint64. A channel of exactly 64 bytes passes, and the https scheme is
  // matched regardless of case.
  const Case cases[] = {
      {R"({"mode":"auto","channel":"beta"})", policy(UpdateMode::Auto, "beta", {}, {})},
      {R"({"mode":"off","channel":"x","custom_endpoint":null,"last_check_epoch":null,"future":[1]})",
       policy(UpdateMode::Off, "x", {}, {})},
      {R"({"channel":"c","mode":{"manual":null},"custom_endpoint":"https://e","last_check_epoch":18446744073709551615})",
       policy(UpdateMode::Manual, "c", "https://e", 18446744073709551615u)},
      {R"(["auto","nightly",null,7])", policy(UpdateMode::Auto, "nightly", {}, 7)},
      {R"({"mode":"auto","channel":"0123456789012345678901234567890123456789012345678901234567890123","custom_endpoint":"HTTPS://u/x?y=1"})",
       policy(UpdateMode::Auto, "0123456789012345678901234567890123456789012345678901234567890123",
              "HTTPS://u/x?y=1", {})},
  };
  for (const Case& c : cases) {
    auto read = parse_update_policy(c.json);
    ASSERT_TRUE(read) << c.json << ": " << read.error();
    EXPECT_EQ(*read, c.expected) << c.json;
  }
}

constexpr const char* kNotHttps =
    "custom_endpoint must be an https:// URL without blanks or control characters";

TEST(UpdatePolicy, RefusesWhatIsNotAPolicy) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"mode":"Auto","channel":"beta"})",
       "unknown variant `Auto`, expected one of `manual`, `auto`, `off`"},
      {R"({"mode":"auto"})", "missing field `channel`"},
      {R"({"channel":"beta"})", "missing field `mode`"},
      {R"({"mode":"auto","channel":"a","channel":"b"})", "duplicate field `channel`"},
      {R"({"mode":1,"channel":"a"})", "invalid type: integer `1`, expected enum UpdateMode"},
      {R"({"mode":{"auto":1},"channel":"a"})", "invalid type: integer `1`, expected unit"},
      {R"({"mode":"off","channel":"a","last_check_epoch":-1})", nullptr},
      {R"({"mode":"off","channel":5})", nullptr},
      {R"(["auto","nightly",null])",
       "invalid length 3, expected struct UpdatePolicy with 4 elements"},
      {"\xEF\xBB\xBF{\"mode\":\"auto\",\"channel\":\"a\"}", nullptr},
      // The channel is a short name of valid text; the endpoint is an https:// URL.
      {R"({"mode":"auto","channel":"01234567890123456789012345678901234567890123456789012345678901234"})",
       "channel must be at most 64 bytes"},
      {"{\"mode\":\"auto\",\"channel\":\"\xFF\xFF\"}", "string is not valid UTF-8"},
      {R"({"mode":"auto","channel":"a","custom_endpoint":"file:///etc/passwd"})", kNotHttps},
      {R"({"mode":"auto","channel":"a","custom_endpoint":"http://updates.example/"})", kNotHttps},
      {R"({"mode":"auto","channel":"a","custom_endpoint":"https://"})", kNotHttps},
      {R"({"mode":"auto","channel":"a","custom_endpoint":"https://a b/"})", kNotHttps},
      {R"({"mode":"auto","channel":"a","custom_endpoint":"https://a\u0000.evil/"})", kNotHttps},
      {R"(["auto","a","ftp://x",null])", kNotHttps},
      {"not json", nullptr},
      {"", nullptr},
      {"null", nullptr},
  };
  for (const Case& c : cases) {
    auto read = parse_update_policy(c.json);
    ASSERT_FALSE(read) << c.json;
    if (c.error) {
      EXPECT_EQ(read.error(), c.error) << c.json;
    }
  }
}

TEST(UpdatePolicy, FileTextIsOneMemberPerLine) {
  // A default-constructed policy is manual, stable, null, null, the same as the command's default
  // reply.
  EXPECT_EQ(update_policy_file_text(UpdatePolicy{}),
            "{\n  \"mode\": \"manual\",\n  \"channel\": \"stable\",\n  \"custom_endpoint\": null,\n"
            "  \"last_check_epoch\": null\n}");
  UpdatePolicy full = policy(UpdateMode::Off, "b\"eta", "https://u/\u00e9", 1700000000);
  std::string text = update_policy_file_text(full);
  EXPECT_EQ(text,
            "{\n  \"mode\": \"off\",\n  \"channel\": \"b\\\"eta\",\n  \"custom_endpoint\": "
            "\"https://u/\u00e9\",\n  \"last_check_epoch\": 1700000000\n}");
  // The file text must parse back to an equal policy.
  auto read = parse_update_policy(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, full);
  EXPECT_EQ(update_policy_json(full),
            R"({"mode":"off","channel":"b\"eta","custom_endpoint":"https://u/)"
            "\u00e9"
            R"(","last_check_epoch":1700000000})");
}

TEST(UpdatePolicy, EnvironmentOverrides) {
  const UpdatePolicy stored = policy(UpdateMode::Auto, "beta", "https://file", 5);
  struct Case {
    std::optional<std::string_view> mode;
    std::optional<std::string_view> endpoint;
    UpdateMode expected_mode;
    std::optional<std::string> expected_endpoint;
  };
  // A mode is trimmed of whitespace, including tabs and newlines, and matched regardless of case;
  // an unknown or empty mode is ignored. An endpoint is trimmed even of U+3000; a blank or
  // non-https endpoint is ignored.
  const Case cases[] = {
      {std::nullopt, std::nullopt, UpdateMode::Auto, "https://file"},
      {" OFF ", std::nullopt, UpdateMode::Off, "https://file"},
      {"\tManual\n", std::nullopt, UpdateMode::Manual, "https://file"},
      {"disabled", std::nullopt, UpdateMode::Auto, "https://file"},
      {"", std::nullopt, UpdateMode::Auto, "https://file"},
      {std::nullopt, "   ", UpdateMode::Auto, "https://file"},
      {std::nullopt, "", UpdateMode::Auto, "https://file"},
      {"off", "  https://org/updates \u3000", UpdateMode::Off, "https://org/updates"},
      {std::nullopt, "http://org/updates", UpdateMode::Auto, "https://file"},
      {std::nullopt, "file:///srv/updates", UpdateMode::Auto, "https://file"},
  };
  for (const Case& c : cases) {
    UpdatePolicy out = apply_policy_overrides(stored, c.mode, c.endpoint);
    EXPECT_EQ(out.mode, c.expected_mode) << c.mode.value_or("(unset)");
    EXPECT_EQ(out.custom_endpoint, c.expected_endpoint) << c.endpoint.value_or("(unset)");
    // Overrides never touch the channel or the last check epoch.
    EXPECT_EQ(out.channel, "beta");
    EXPECT_EQ(out.last_check_epoch, 5u);
  }
}

}  // namespace
}  // namespace korvane
