// The name a download is saved under in the user's download folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korvane::shell {

// The base name of a suggested file name: its folders dropped, every character a file system
// refuses (control characters and <>:"|?*) turned into "_", cut to 240 bytes of UTF-8 (in its
// stem, before the first dot after the start), leading blanks and trailing dots and blanks
// dropped; "download" when nothing usable is left. The front end applies the same rule
// to the names it saves under (ui/export/savedFileName.ts), tested on the same table of names.
std::string clean_file_name(std::string_view suggested);

// The cleaned name of the page's suggestion, with " (N)" before its extension when `taken` says
// that name is in use, so that a download never replaces a file the user already has.
std::string download_file_name(std::string_view suggested,
                               const std::function<bool(const std::string&)>& taken);

}  // namespace korvane::shell
