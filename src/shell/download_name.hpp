// The name a download is saved under in the user's download folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korvane::shell {

// The base name of the page's suggestion (its folders and any `..` dropped; "download" when
// nothing usable is left), with " (N)" before its extension when `taken` says that name is in
// use, so that a download never replaces a file the user already has.
std::string download_file_name(std::string_view suggested,
                               const std::function<bool(const std::string&)>& taken);

}  // namespace korvane::shell
