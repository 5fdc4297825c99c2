// The front end's build output, embedded Brotli-compressed at build time and decompressed when
// the asset protocol serves it. Only the paths in the table exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane::shell {

struct EmbeddedAsset {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
  std::size_t size;  // decompressed
};

struct ServedAsset {
  std::string content;
  std::string_view mime_type;
};

class AssetTable {
 public:
  AssetTable(std::span<const EmbeddedAsset> assets, std::span<const std::string_view> script_hashes)
      : assets_(assets), script_hashes_(script_hashes) {}

  // The decompressed content of `path`, or none when the path is not in the table (or its
  // content does not decode, which a build that made it cannot produce).
  std::optional<ServedAsset> find(std::string_view path) const;

  std::span<const EmbeddedAsset> entries() const { return assets_; }
  // "sha256-..." digests of the scripts the shell itself puts into every page.
  std::span<const std::string_view> script_hashes() const { return script_hashes_; }

 private:
  std::span<const EmbeddedAsset> assets_;
  std::span<const std::string_view> script_hashes_;
};

// The MIME type the asset protocol sends for `path`; module scripts are refused by the webview
// unless they come as JavaScript.
std::string_view mime_type_for(std::string_view path);

// The table generated from this build's front end.
const AssetTable& embedded_assets();

// The shell's own script, injected into the app's top frame (its hash is in script_hashes()).
std::string_view bridge_script();

}  // namespace korvane::shell
