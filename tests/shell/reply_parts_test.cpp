/*
 * Tests split_reply, which cuts the largest array of a JSON object into parts of at least a given
 * text size and leaves that array empty in the rest. It also tests long_plain_strings, which finds
 * unescaped string values that reach a minimum length and reports each with its path of keys and
 * indexes and the offset of its opening quote.
 */
#include "shell/reply_parts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::shell {
namespace {

TEST(SplitReply, TheLargestArrayIsCutAtElementBoundariesOnly) {
  // Elements whose text holds commas, brackets, braces and escaped quotes.
  const std::string json =
      R"({"small":[1],"list":["a,b",{"x":[1,2]},"q\"],[",[3,[4]],5,"\\",6],"tail":"t"})";
  // Each part gathers whole elements until their text reaches 4 characters: 5 alone is too short,
  // so it joins "\\" as 5,"\\", and the final 6 is the shorter remainder.
  auto parts = split_reply(json, 4);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->key, "\"list\"");
  EXPECT_THAT(parts->arrays, testing::ElementsAre(R"(["a,b"])", R"([{"x":[1,2]}])", R"(["q\"],["])",
                                                  "[[3,[4]]]", "[5,\"\\\\\"]", "[6]"));
  EXPECT_EQ(parts->rest, R"({"small":[1],"list":[],"tail":"t"})");

  // The test expects no result when the array's text is shorter than the part size.
  auto whole = split_reply(json, 1000);
  EXPECT_FALSE(whole);
}

TEST(SplitReply, SpacesBetweenElementsAndAnEmptyArrayBesideTheLargest) {
  auto parts = split_reply(R"({ "a" : [ ] , "list" : [ 1 , [2, 3] , "x" ] , "b" : [ 4 ] })", 1);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->key, "\"list\"");
  EXPECT_THAT(parts->arrays, testing::ElementsAre("[1 ]", "[[2, 3]]", R"(["x"])"));
  EXPECT_EQ(parts->rest, R"({ "a" : [ ] , "list" : [] , "b" : [ 4 ] })");
}

TEST(SplitReply, PartsHoldAtLeastThePartSizeOfText) {
  std::string list;
  for (int i = 0; i < 100; ++i) list += (i ? "," : "") + std::to_string(1000 + i);
  // Each element has 4 digits, so k elements with their commas take 5k − 1 characters; the first k
  // that reaches 49 is 10, giving 10 parts from 100 elements.
  auto parts = split_reply(R"({"records":[)" + list + "]}", 49);
  ASSERT_TRUE(parts);
  std::string joined;
  for (const std::string& a : parts->arrays) {
    if (&a != &parts->arrays.back()) {
      // Subtracting 2 drops the brackets; only the last part may be shorter than the part size.
      EXPECT_GE(a.size() - 2, 49u) << a;
    }
    joined += (joined.empty() ? "" : ",") + a.substr(1, a.size() - 2);
  }
  EXPECT_EQ(joined, list);
  EXPECT_EQ(parts->arrays.size(), 10u);
}

TEST(SplitReply, OnlyObjectsWithALongArrayAreCut) {
  for (std::string json : {R"("a long string, no object")", "[1,2,3,4,5,6,7,8,9]",
                           R"({"text":"aaaaaaaaaaaaaaaa"})", R"({"list":[1]})", "{bad"}) {
    EXPECT_FALSE(split_reply(json, 4)) << json;
  }
}

TEST(LongPlainStrings, FindsLongUnescapedStringValuesWithTheirPlace) {
  struct Found {
    std::string path, inside;
    bool operator==(const Found&) const = default;
  };
  struct Case {
    std::string json;
    std::vector<Found> found;
  } cases[] = {
      {R"("xxxxx")", {{"[]", "xxxxx"}}},
      {R"({"a":"xxxxx","b":{"c":"yy","d":[1,"zzzzzz"]}})",
       {{R"(["a"])", "xxxxx"}, {R"(["b","d",1])", "zzzzzz"}}},
      {R"([{"s":"xxxxx"},{"t":"wwwww"}])", {{R"([0,"s"])", "xxxxx"}, {R"([1,"t"])", "wwwww"}}},
      // The key's literal stands as it is in the text.
      {R"({"k\"ey":"xxxxx"})", {{R"(["k\"ey"])", "xxxxx"}}},
      // Escaped, short, or a key: not carried apart.
      {R"({"a":"xx\nxxxx","b":"xxxx","xxxxxxxx":1})", {}},
      // A quote after an even run of backslashes closes its string; after an odd run it does not.
      {R"({"a":"q\\","b":"xxxxx"})", {{R"(["b"])", "xxxxx"}}},
      {R"(["\\\"\\\\\"","yyyyy",5])", {{"[1]", "yyyyy"}}},
      // Deeper than a reply's records are.
      {R"([[[[[[[[[["xxxxx"]]]]]]]]]])", {}},
  };
  for (const Case& c : cases) {
    std::vector<Found> found;
    // The minimum length of 5 is inclusive: "xxxxx" is found and "xxxx" is not.
    for (const LongString& s : long_plain_strings(c.json, 5)) {
      found.push_back({s.path, std::string(s.inside)});
      EXPECT_EQ(c.json.substr(s.begin + 1, s.inside.size()), s.inside) << c.json;
      EXPECT_EQ(c.json[s.begin], '"') << c.json;
    }
    EXPECT_EQ(found, c.found) << c.json;
  }
}

}  // namespace
}  // namespace korvane::shell
