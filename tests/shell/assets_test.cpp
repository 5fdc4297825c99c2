/*
 * Checks the embedded web assets and the content-security-policy helpers against what the page
 * expects. The asset table is looked up by exact path: the page must decode, name one module
 * script and one stylesheet, and both must be served from the same table with their MIME types,
 * while near-miss paths and undecodable content give nothing. The policy tests expect script
 * hashes to be appended to script-src, with that directive created from default-src's sources when
 * it is absent, and every directive ending in "; ".
 */
#include "shell/app_config.hpp"
#include "shell/asset_table.hpp"
#include "shell/security_policy.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <regex>

namespace korvane::shell {
namespace {

using testing::HasSubstr;

// Returns the first capture group of the first match of `pattern` in `page`, or an empty string
// when nothing matches, so a missing tag fails the MatchesRegex checks below instead of indexing
// an empty match.
std::string attribute(const std::string& page, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(page, m, std::regex(pattern)) ? m[1].str() : "";
}

TEST(EmbeddedAssets, ThePageDecodesAndEveryFileItNamesIsServedWithItsType) {
  const AssetTable& table = embedded_assets();
  auto page = table.find("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mime_type, "text/html");
  const std::string& html = page->content;
  EXPECT_THAT(html, HasSubstr("<html lang=\"en\">"));
  EXPECT_THAT(html, HasSubstr("<meta charset=\"UTF-8\" />"));
  EXPECT_THAT(html, HasSubstr("content=\"width=device-width, initial-scale=1.0\""));
  EXPECT_THAT(html, HasSubstr("<title>Korvane — Real-Time Embedded Observability &amp; WCET "
                              "Analyzer</title>"));
  EXPECT_THAT(html, HasSubstr("<body>\n    <div id=\"root\"></div>\n  </body>"));

  // The script and stylesheet paths are read from the tags themselves, so the test follows
  // whatever hashed file names the build produced.
  std::string script = attribute(html, "<script type=\"module\" crossorigin src=\"([^\"]+)\"");
  std::string sheet = attribute(html, "<link rel=\"stylesheet\" crossorigin href=\"([^\"]+)\"");
  EXPECT_THAT(script, testing::MatchesRegex("/assets/index-[A-Za-z0-9_-]+\\.js"));
  EXPECT_THAT(sheet, testing::MatchesRegex("/assets/index-[A-Za-z0-9_-]+\\.css"));
  // The module script's path must appear in the page before the stylesheet's.
  EXPECT_LT(html.find(script), html.find(sheet));
  ASSERT_TRUE(table.find(script));
  EXPECT_EQ(table.find(script)->mime_type, "text/javascript");
  EXPECT_EQ(table.find(sheet)->mime_type, "text/css");
  // Exactly three entries: the page and the two files it names, so any other file in the table
  // fails here.
  EXPECT_EQ(table.entries().size(), 3u);
}

TEST(EmbeddedAssets, PathsOutsideTheTableAreNotServed) {
  // Each path differs from a served one only by case, a trailing slash, a missing leading slash or
  // a dot-dot segment, or is a directory, an unknown hashed name or an IPC path: lookup is exact,
  // so none is found.
  for (std::string_view path :
       {"/", "", "index.html", "/INDEX.HTML", "/index.html/", "/../index.html", "/assets/",
        "/assets/index-0.js", "/__ipc/parse_dump_bytes"}) {
    EXPECT_FALSE(embedded_assets().find(path)) << path;
  }
}

TEST(EmbeddedAssets, ContentThatDoesNotDecodeIsNotServed) {
  static constexpr std::uint8_t kGarbage[] = {0xff, 0xff, 0xff, 0xff};
  // The one entry's path matches the lookup, but its data does not decode, so find must still come
  // back empty.
  static constexpr std::array<EmbeddedAsset, 1> kTable = {{{"/index.html", kGarbage, 10}}};
  EXPECT_FALSE(AssetTable(kTable, {}).find("/index.html"));
}

TEST(EmbeddedAssets, TheBridgeScriptHashIsAsha256Digest) {
  ASSERT_EQ(embedded_assets().script_hashes().size(), 1u);
  // A SHA-256 digest is 32 bytes, which base64 writes as 43 characters and one '=' of padding.
  EXPECT_THAT(std::string(embedded_assets().script_hashes()[0]),
              testing::MatchesRegex("sha256-[A-Za-z0-9+/]{43}="));
  EXPECT_THAT(std::string(bridge_script()), HasSubstr("__KORVANE_INTERNALS__"));
}

TEST(MimeTypes, ScriptsAreJavaScriptAndUnknownEndingsAreOpaque) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-a.js", "text/javascript"},
      {"/assets/index-a.css", "text/css"},
      {"/icon.svg", "image/svg+xml"},
      {"/a.js.map", "application/octet-stream"},
      {"/noext", "application/octet-stream"},
  };
  // Only the last extension counts: "/a.js.map" ends in ".map", which is unknown, so it is opaque
  // like a path without one.
  for (auto [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

TEST(SecurityPolicy, ScriptHashesGoIntoScriptSrcOnly) {
  const std::string_view hash[] = {"sha256-abc="};
  struct Case {
    std::string_view policy;
    std::span<const std::string_view> hashes;
    std::string_view expected;
  } cases[] = {
      {"default-src 'self' 'unsafe-inline' data: blob:;", hash,
       "default-src 'self' 'unsafe-inline' data: blob:; script-src 'self' 'unsafe-inline' data: "
       "blob: 'sha256-abc=';"},
      {"default-src 'self'; script-src 'self' ;img-src data:", hash,
       "default-src 'self'; script-src 'self' 'sha256-abc='; img-src data:;"},
      {"img-src data:;", hash, "img-src data:; script-src 'sha256-abc=';"},
      {"default-src 'self' 'unsafe-inline' data: blob:;",
       {},
       "default-src 'self' 'unsafe-inline' data: blob:;"},
  };
  // First case: no script-src, so one is added with default-src's sources and then the hash.
  // Second: the existing script-src gets the hash, the stray spaces around ';' go and a final ';'
  // is added. Third: with no default-src either, script-src holds the hash alone. Fourth: no
  // hashes leaves the policy as it was.
  for (const Case& c : cases) EXPECT_EQ(policy_with_script_hashes(c.policy, c.hashes), c.expected);
}

// Scripts only from the app itself, and nothing that could load or reroute other content.
TEST(SecurityPolicy, TheAppsPolicyAllowsOnlyItsOwnScripts) {
  const std::string_view hash[] = {"sha256-abc="};
  // The whole expected policy is pinned, so adding or widening any directive in app_config fails
  // this test.
  EXPECT_EQ(policy_with_script_hashes(app_config().content_security_policy, hash),
            "default-src 'self'; script-src 'self' 'sha256-abc='; style-src 'self' "
            "'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; connect-src "
            "'self'; object-src 'none'; base-uri 'self'; frame-src 'none'; form-action 'none';");
}

}  // namespace
}  // namespace korvane::shell
