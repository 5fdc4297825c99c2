/*
 * Serves embedded assets by searching the table linearly, decompressing the matching entry in full
 * on every request and labelling it by its file ending.
 */
#include "shell/asset_table.hpp"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace korvane::shell {

std::optional<ServedAsset> AssetTable::find(std::string_view path) const {
  for (const EmbeddedAsset& asset : assets_) {
    if (asset.path != path) continue;
    // The buffer has exactly the recorded size. A stream that decodes to more fails in Brotli, and
    // one that decodes to less fails the size check.
    std::string content(asset.size, '\0');
    std::size_t size = content.size();
    auto* out = reinterpret_cast<std::uint8_t*>(content.data());
    if (BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &size, out) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        size != asset.size) {
      return std::nullopt;
    }
    return ServedAsset{std::move(content), mime_type_for(path)};
  }
  return std::nullopt;
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTypes = {{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".woff2", "font/woff2"},
      {".json", "application/json"},
      {".ico", "image/x-icon"},
  }};
  // The first matching ending wins, and an unknown ending gets the generic binary type.
  for (auto [ending, type] : kTypes)
    if (path.ends_with(ending)) return type;
  return "application/octet-stream";
}

}  // namespace korvane::shell
