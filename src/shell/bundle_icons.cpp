/*
 * Keeps only the icons whose path ends in ".png", in the order they were given.
 */
#include "shell/bundle_icons.hpp"

namespace korvane::shell {

std::vector<BundleIcon> window_icon_images(std::span<const BundleIcon> icons) {
  std::vector<BundleIcon> images;
  for (const BundleIcon& icon : icons)
    if (icon.path.ends_with(".png")) images.push_back(icon);
  return images;
}

}  // namespace korvane::shell
