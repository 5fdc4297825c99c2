#include "updates/release_manifest.hpp"

#include "lib/json_value.hpp"
#include "updates/release_version.hpp"

#include <fmt/format.h>
#include <sodium.h>
#include <boost/json.hpp>

#include <vector>

namespace korvane {
namespace {

namespace json = boost::json;

std::unexpected<std::string> invalid(std::string_view why) {
  return std::unexpected(fmt::format("Invalid release manifest: {}", why));
}

std::optional<std::string> text_member(const json::object& object, std::string_view key) {
  const json::value* v = object.if_contains(key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string(v->get_string());
}

std::optional<std::string> decode_base64_text(std::string_view base64) {
  if (sodium_init() < 0) return std::nullopt;
  // Room for three bytes per four characters plus three spare; 8 characters get 9 bytes, more than
  // the 6 they can decode to.
  std::vector<unsigned char> out(base64.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Space, tab, CR and LF inside the text are skipped, and decoding must consume the whole input,
  // so trailing characters that are not base64 are rejected rather than dropped.
  if (sodium_base642bin(out.data(), out.size(), base64.data(), base64.size(), " \t\r\n", &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != base64.data() + base64.size()) {
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(out.data()), length);
}

}  // namespace

std::expected<ReleaseManifest, std::string> parse_release_manifest(std::string_view text) {
  auto value = parse_json_value(text);
  if (!value) return invalid(value.error());
  const json::object* root = value->if_object();
  if (root == nullptr) return invalid("not a JSON object");

  ReleaseManifest manifest;
  auto version = text_member(*root, "version");
  if (!version) return invalid("no version");
  // The version is only checked here; a leading v stays in the stored text.
  if (auto parsed = parse_release_version(*version); !parsed) return invalid(parsed.error());
  manifest.version = *version;
  manifest.notes = text_member(*root, "notes");
  manifest.date = text_member(*root, "pub_date");

  const json::value* platforms = root->if_contains("platforms");
  const json::value* entry = platforms && platforms->is_object()
                                 ? platforms->get_object().if_contains(kUpdatePlatform)
                                 : nullptr;
  if (entry == nullptr || !entry->is_object())
    return invalid(fmt::format("no release for {}", kUpdatePlatform));
  auto url = text_member(entry->get_object(), "url");
  if (!url || !url->starts_with("https://"))
    return invalid(fmt::format("the release for {} has no HTTPS address", kUpdatePlatform));
  auto signature = text_member(entry->get_object(), "signature");
  auto signature_text = signature ? decode_base64_text(*signature) : std::nullopt;
  if (!signature_text)
    return invalid(fmt::format("the release for {} has no base64 signature", kUpdatePlatform));
  manifest.url = std::move(*url);
  manifest.signature = std::move(*signature_text);
  manifest.raw = std::string(text);
  return manifest;
}

}  // namespace korvane
