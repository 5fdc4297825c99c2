/*
 * Checks the icon files embedded in the program: every configured icon is present and in order,
 * the PNGs given to the window decode at their stated sizes and colours, and the Windows ICO and
 * macOS ICNS containers are well formed. Small helpers find an embedded icon by path, read little-
 * and big-endian integers from its bytes, decode icons to pixbufs through the shell's own
 * window-icon path, and count opaque pixels near a colour. Each test owns one reference to every
 * pixbuf that decode returns and releases it.
 */
#include "shell/bundle_icons.hpp"
#include "shell/app_config.hpp"
#include "shell/linux/window_icon.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvane::shell {
namespace {

using Bytes = std::span<const std::uint8_t>;

const BundleIcon& icon(std::string_view path) {
  for (const BundleIcon& found : bundle_icons())
    if (found.path == path) return found;
  throw std::runtime_error("no embedded icon " + std::string(path));
}

// Reads an unsigned little-endian integer of width bytes, starting from the highest byte and
// shifting it up; bytes 0x10 0x00 with width 2 give 16. Callers assert the span is long enough
// before reading.
std::uint32_t le(Bytes b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

std::uint32_t be32(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Each pixbuf gets its own reference before the list is freed, because freeing the list drops the
// list's references; without the g_object_ref the images would be released here.
std::vector<GdkPixbuf*> decode(std::vector<BundleIcon> icons) {
  GList* list = window_icon_pixbufs(icons);
  std::vector<GdkPixbuf*> pixbufs;
  for (GList* at = list; at; at = at->next) pixbufs.push_back(GDK_PIXBUF(g_object_ref(at->data)));
  g_list_free_full(list, g_object_unref);
  return pixbufs;
}

// Opaque pixels of one colour (within rounding) in an RGBA image.
int opaque_pixels_of(GdkPixbuf* image, std::uint32_t rgb) {
  const int stride = gdk_pixbuf_get_rowstride(image);
  const guint8* pixels = gdk_pixbuf_read_pixels(image);
  int count = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(image); ++y) {
    for (int x = 0; x < gdk_pixbuf_get_width(image); ++x) {
      const guint8* p = pixels + y * stride + x * 4;
      const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
      // A pixel counts only if it is fully opaque and each channel is within 8 of the target: red
      // is taken from bits 16 to 23 of rgb, green from bits 8 to 15, blue from bits 0 to 7.
      count += p[3] == 255 && near(p[0], rgb >> 16 & 0xff) && near(p[1], rgb >> 8 & 0xff) &&
               near(p[2], rgb & 0xff);
    }
  }
  return count;
}

TEST(BundleIcons, EveryConfiguredIconIsEmbeddedInTheConfiguredOrder) {
  std::vector<std::string_view> embedded;
  for (const BundleIcon& found : bundle_icons()) {
    embedded.push_back(found.path);
    EXPECT_FALSE(found.bytes.empty()) << found.path;
  }
  EXPECT_THAT(embedded, testing::ElementsAreArray(app_config().icons));
}

// The window gets every PNG at its own size, drawn as the toolbar draws the brand icon: the
// chip's blue and the pulse's green on a transparent ground, even at 32 px.
TEST(BundleIcons, TheWindowImagesAreThePngsAtTheirSizesInTheToolbarsColours) {
  const std::vector<std::pair<std::string_view, int>> stated = {
      {"icons/32x32.png", 32},
      {"icons/128x128.png", 128},
      {"icons/128x128@2x.png", 256},
      {"icons/icon.png", 512},
  };
  const std::vector<GdkPixbuf*> images = decode(window_icon_images(bundle_icons()));
  ASSERT_EQ(images.size(), stated.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    GdkPixbuf* image = images[i];
    const auto [path, size] = stated[i];
    SCOPED_TRACE(std::string(path));
    EXPECT_EQ(gdk_pixbuf_get_width(image), size);
    EXPECT_EQ(gdk_pixbuf_get_height(image), size);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(image));
    EXPECT_EQ(gdk_pixbuf_read_pixels(image)[3], 0) << "the corner is transparent";
    // The thresholds scale with the size: at 32 px more than 32 blue pixels and more than 16 green
    // ones must be opaque.
    EXPECT_GT(opaque_pixels_of(image, 0x38bdf8), size) << "chip and pins";
    EXPECT_GT(opaque_pixels_of(image, 0x34d399), size / 2) << "pulse line";
    g_object_unref(image);
  }
}

TEST(BundleIcons, AnImageThatDoesNotDecodeIsLeftOutAndOnlyPngsGoToTheWindow) {
  static constexpr std::uint8_t kGarbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
  const std::vector<BundleIcon> icons = {
      {"icons/broken.png", kGarbage},
      {"icons/icon.ico", icon("icons/icon.ico").bytes},
      {"icons/32x32.png", icon("icons/32x32.png").bytes},
  };
  // decode calls window_icon_pixbufs directly, so this expects the unreadable entry to be dropped
  // without failing the rest and the ICO to be passed over, leaving only the 32 px PNG.
  const std::vector<GdkPixbuf*> images = decode(icons);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(gdk_pixbuf_get_width(images[0]), 32);
  g_object_unref(images[0]);
}

// Windows' container: a directory of images, each entry naming its size and where its data is;
// 256 px as PNG data, the smaller sizes as 32-bit bitmaps (a header, then colour and mask rows).
TEST(BundleIcons, TheIcoDirectoryIsSoundAndEachImageHasItsStatedSize) {
  const Bytes ico = icon("icons/icon.ico").bytes;
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le(ico, 0, 2), 0u);  // reserved
  EXPECT_EQ(le(ico, 2, 2), 1u);  // an icon, not a cursor
  const std::size_t count = le(ico, 4, 2);
  // Each directory entry is 16 bytes, so the directory ends at 6 + 16 × count; a count of 4 needs
  // at least 70 bytes.
  ASSERT_GE(ico.size(), 6 + 16 * count);
  std::set<int> sizes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    // A width or height byte of 0 stands for 256, which one byte cannot hold.
    const int size = ico[entry] == 0 ? 256 : ico[entry];
    SCOPED_TRACE(size);
    EXPECT_EQ(ico[entry + 1] == 0 ? 256 : ico[entry + 1], size);
    const std::size_t length = le(ico, entry + 8, 4), offset = le(ico, entry + 12, 4);
    ASSERT_LE(offset + length, ico.size());
    ASSERT_GE(offset, 6 + 16 * count);
    const Bytes data = ico.subspan(offset, length);
    if (size == 256) {
      const std::vector<GdkPixbuf*> png = decode({{"icons/entry.png", data}});
      ASSERT_EQ(png.size(), 1u);
      EXPECT_EQ(gdk_pixbuf_get_width(png[0]), 256);
      g_object_unref(png[0]);
    } else {
      EXPECT_EQ(le(data, 0, 4), 40u);  // BITMAPINFOHEADER
      EXPECT_EQ(le(data, 4, 4), std::uint32_t(size));
      // The bitmap header states twice the height because colour rows and mask rows are counted
      // together; a 16 px image states 32.
      EXPECT_EQ(le(data, 8, 4), std::uint32_t(2 * size));
      EXPECT_EQ(le(data, 14, 2), 32u);
      // The 40-byte header plus 4 bytes per colour pixel: for 16 px that is at least 40 + 1024 =
      // 1064 bytes.
      EXPECT_GE(length, 40u + 4 * size * size);
    }
    sizes.insert(size);
  }
  EXPECT_THAT(sizes, testing::ElementsAre(16, 32, 48, 256));
}

// macOS's container: "icns", its whole length, then elements of type, length and data that end
// exactly at the end; every size the bundle draws has an image element.
TEST(BundleIcons, TheIcnsElementsChainToTheEndAndCoverEverySize) {
  const Bytes icns = icon("icons/icon.icns").bytes;
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");
  EXPECT_EQ(be32(icns, 4), icns.size());
  const std::map<std::string, int> image_sizes = {
      {"is32", 16}, {"il32", 32},  {"it32", 128}, {"icp4", 16},  {"icp5", 32},
      {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512}, {"ic10", 1024},
      {"ic11", 32}, {"ic12", 64},  {"ic13", 256}, {"ic14", 512}};
  std::set<int> sizes;
  std::size_t at = 8;
  // Elements follow the 8-byte header, and each element's length includes its own 8-byte type and
  // length, so adding it reaches the next element.
  while (at + 8 <= icns.size()) {
    const std::string type(icns.begin() + at, icns.begin() + at + 4);
    const std::size_t length = be32(icns, at + 4);
    // A length of 0 would never advance the walk, and an element must carry data past its 8-byte
    // head.
    ASSERT_GT(length, 8u) << type;
    ASSERT_LE(at + length, icns.size()) << type;
    if (auto found = image_sizes.find(type); found != image_sizes.end())
      sizes.insert(found->second);
    at += length;
  }
  // The last element must end exactly at the file's end, with no bytes left over.
  EXPECT_EQ(at, icns.size());
  EXPECT_THAT(sizes, testing::ElementsAre(32, 128, 256, 512));
}

}  // namespace
}  // namespace korvane::shell
