#include "lib/text_trim.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace korvane {
namespace {

TEST(TrimUnicodeSpace, RemovesWhiteSpaceOfEveryWidthAtBothEnds) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"", ""},
      {"  ", ""},
      {" COM3", "COM3"},
      {"\t/dev/ttyUSB0\r\n", "/dev/ttyUSB0"},
      {"\u00A0COM3\u0085", "COM3"},            // no-break space, next line
      {"\u3000COM3\u202F", "COM3"},            // ideographic, narrow no-break
      {"\u2000\u200A\u2028\u2029\u1680", ""},  // en quad .. paragraph separator, ogham
      {"a b", "a b"},                          // inner space stays
      {"\u200Bx", "\u200Bx"},                  // zero-width space is no white space
      {"x\u00E9", "x\u00E9"},                  // a letter at the end stays
      {"\xA0x\xA0", "\xA0x\xA0"},              // a stray byte is no space
      {"x\xE3\x80", "x\xE3\x80"},              // a cut-off sequence stays
  };
  for (const Case& c : cases) EXPECT_EQ(trim_unicode_space(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace korvane
