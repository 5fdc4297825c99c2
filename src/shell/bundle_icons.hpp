// The bundle icons: the toolbar's brand icon, drawn at build time from its one SVG
// (ui/toolbar/brandIcon.svg) into the files the configuration names, and embedded.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korvane::shell {

struct BundleIcon {
  std::string_view path;  // as the configuration names it, e.g. "icons/32x32.png"
  std::span<const std::uint8_t> bytes;
};

// This build's icons, in the configuration's order.
std::span<const BundleIcon> bundle_icons();

// The PNG images among `icons`, in their order: what the window offers the desktop, which picks
// the size it needs (the .icns and .ico files are containers for other platforms).
std::vector<BundleIcon> window_icon_images(std::span<const BundleIcon> icons);

}  // namespace korvane::shell
