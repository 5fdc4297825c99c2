/*
 * Checks three things. ArgObject::parse splits an object into raw member texts. The decode_*
 * helpers turn such texts into typed values, with exact error wording. JsonWriter chains calls
 * into compact JSON.
 */
#include "lib/json_args.hpp"

#include "lib/json_writer.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ArgObject, SplitsMembersAndRefusesBadText) {
  auto args = ArgObject::parse(R"( { "a" : [1, 2] , "b\u0041" : {"x": "}"}, "c": null } )");
  ASSERT_TRUE(args) << args.error();
  EXPECT_EQ(args->find("a"), "[1, 2]");
  EXPECT_EQ(args->find("bA"), R"({"x": "}"})");
  EXPECT_EQ(args->find("c"), "null");
  EXPECT_FALSE(args->find("d"));

  // Each of these is refused: empty text, a non-object, a leading zero, a trailing comma or
  // trailing text, bad escapes and literals, and a raw control byte in a string.
  for (const char* bad : {"", "[]", "{", R"({"a":01})", R"({"a":1,})", R"({"a":1} x)",
                          R"({"a":"\q"})", R"({"a":tru})", "{\"a\":\"\x01\"}",
                          // an escaped key with invalid UTF-8 or a lone surrogate
                          "{\"\\n\xFF\":1}", R"({"\ud800":1})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ArgObject::parse(bad));
  }
}

TEST(ArgDecoders, ListsAndIntegers) {
  EXPECT_EQ(decode_bytes(" [ 0 ,255,7 ] ").value(), (std::vector<std::uint8_t>{0, 255, 7}));
  EXPECT_EQ(decode_bytes("[]").value(), std::vector<std::uint8_t>{});
  EXPECT_EQ(decode_u64_list("[18446744073709551615,0]").value(),
            (std::vector<std::uint64_t>{18446744073709551615ull, 0}));
  EXPECT_EQ(decode_u64_list("[18446744073709551616]").error(),
            "invalid value: integer `18446744073709551616`, expected u64");
  EXPECT_EQ(decode_bytes("[1,[2]]").error(), "invalid type: sequence, expected u8");
  EXPECT_EQ(decode_bytes("[true]").error(), "invalid type: boolean `true`, expected u8");
  EXPECT_EQ(decode_bytes("{}").error(), "invalid type: map, expected a sequence");
  EXPECT_EQ(decode_u32("4294967295").value(), 4294967295u);
  EXPECT_EQ(decode_u32("4294967296").error(), "invalid value: integer `4294967296`, expected u32");
  // -0 is refused as a value because it carries a sign, while 1e3 is refused as a floating-point
  // type.
  EXPECT_EQ(decode_u64("-0").error(), "invalid value: integer `-0`, expected u64");
  EXPECT_EQ(decode_u64("1e3").error(), "invalid type: floating point `1e3`, expected u64");
  EXPECT_EQ(decode_text(R"("tab\there \u00e9")").value(), "tab\there \xC3\xA9");
}

TEST(JsonWriter, WritesNestedValuesAndBytes) {
  std::string out;
  JsonWriter w(out);
  // Each writer call returns the writer, so a whole object can be built in one chain.
  w.begin_object().key("a").value(std::uint64_t{18446744073709551615ull}).key("b").begin_array();
  w.value(0.1).value(-2).null().value("q\"\n\x01").end_array().key("c").bytes(
      std::vector<std::uint8_t>{0, 9, 10, 99, 100, 255});
  w.key("d").bytes({}).end_object();
  EXPECT_EQ(out,
            R"({"a":18446744073709551615,"b":[0.1,-2,null,"q\"\n\u0001"],"c":[0,9,10,99,100,255],"d":[]})");
}

}  // namespace
}  // namespace korvane
