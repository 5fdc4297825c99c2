// dwarf_resolve_return_addresses through the dispatcher, on real ELF files.
#include "dwarf_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

// One frame as "function|file|line|column", "-" for null.
std::vector<std::vector<std::string>> frames_of(const Reply& reply) {
  // Builds one inner vector per resolved address, with one string per frame. Strings are used as
  // they are, numbers are serialized, and null becomes "-".
  std::vector<std::vector<std::string>> out;
  boost::json::value v = parse(reply);
  for (const auto& resolved : v.as_array()) {
    std::vector<std::string> frames;
    for (const auto& f : resolved.at("frames").as_array()) {
      std::string text;
      for (const char* key : {"function", "file", "line", "column"}) {
        const auto& field = f.at(key);
        if (!text.empty()) text += "|";
        text += field.is_null()     ? "-"
                : field.is_string() ? std::string(field.as_string())
                                    : boost::json::serialize(field);
      }
      frames.push_back(text);
    }
    out.push_back(frames);
  }
  return out;
}

using Frames = std::vector<std::string>;

TEST(DwarfResolve, ThumbReturnAddressInsideTwiceInlinedCode) {
  App app;
  std::uint64_t handle = handle_of(app.load("thumb_firmware.elf"));
  // The call at 0x08000016 returns to 0x0800001a, with the Thumb bit: 0x0800001b. Looked up at
  // 0x08000019, inside the call instruction.
  Reply reply = app.resolve(handle, {0x0800001b, 0x0800001a});
  Frames chain = {"leaf_step|/fixtures/src/firmware.c|7|3",
                  "middle_step|/fixtures/src/firmware.c|12|3",
                  "outer_task|/fixtures/src/firmware.c|17|3"};
  // The odd return address and the even one resolve to the same chain, innermost frame first:
  // leaf_step inlined into middle_step, inlined into outer_task.
  EXPECT_EQ(frames_of(reply), (std::vector<Frames>{chain, chain}));
  // The reply echoes each address as it was requested, with the Thumb bit still set.
  EXPECT_EQ(parse(reply).at(0).at("address"), 0x0800001b);
}

TEST(DwarfResolve, EdgeAddresses) {
  App app;
  std::uint64_t handle = handle_of(app.load("thumb_firmware.elf"));
  Reply reply = app.resolve(handle, {0, 1, 0x08000068, 0x20000000, 0x0800004d, 0x0800004d});
  Frames entry = {"reset_entry|/fixtures/src/firmware.c|29|3"};
  EXPECT_EQ(frames_of(reply), (std::vector<Frames>{
                                  {},  // 0: never looked up
                                  {},  // 1 is 0 without the Thumb bit
                                  {"-|/fixtures/src/startup.S|17|-"},  // line table only
                                  {},                                  // outside every unit
                                  entry,
                                  entry,  // repeated addresses are answered repeatedly
                              }));
  // An empty address list is accepted and answered with an empty array.
  EXPECT_EQ(frames_of(app.resolve(handle, {})), std::vector<Frames>{});
}

TEST(DwarfResolve, NamesAreDemangledByTheirUnitsLanguage) {
  App app;
  std::uint64_t cpp = handle_of(app.load("cpp_unit.elf"));
  std::uint64_t rust = handle_of(app.load("rust_names.elf"));
  // The first cpp_unit address falls inside inlined code, so its chain has two frames; the second
  // falls in cpp_entry's own code and has one.
  EXPECT_EQ(
      frames_of(app.resolve(cpp, {0x08000077, 0x08000085})),
      (std::vector<Frames>{
          {"scaled|/fixtures/src/cpp_unit.cpp|24|17", "cpp_entry|/fixtures/src/cpp_unit.cpp|32|37"},
          {"cpp_entry|/fixtures/src/cpp_unit.cpp|33|67"},
      }));
  // Legacy names lose their hash, v0 names their crate disambiguators; x86-64 return addresses
  // are looked up one byte back.
  EXPECT_EQ(
      frames_of(app.resolve(rust, {0x201331, 0x201286})),
      (std::vector<Frames>{
          {"rust_legacy::legacy_checksum::{{closure}}|/fixtures/src/rust_legacy.rs|25|37",
           "<core::slice::iter::Iter<T> as core::iter::traits::iterator::Iterator>::fold|/rustc/"
           "59807616e1fa2540724bfbac14d7976d7e4a3860/library/core/src/slice/iter/macros.rs|279|27",
           "rust_legacy::legacy_checksum|/fixtures/src/rust_legacy.rs|25|17"},
          {"core::intrinsics::rotate_left::<u64>|/rustc/59807616e1fa2540724bfbac14d7976d7e4a3860/"
           "library/"
           "core/src/intrinsics/mod.rs|2029|14",
           "<u64>::rotate_left|/rustc/59807616e1fa2540724bfbac14d7976d7e4a3860/library/core/src/"
           "num/"
           "uint_macros.rs|386|20",
           "rust_names::telemetry::encode::<u32>|/fixtures/src/rust_main.rs|15|18"},
      }));
}

TEST(DwarfResolve, BigEndianAndCompressedImagesResolveLikePlainOnes) {
  App app;
  std::uint64_t be = handle_of(app.load("big_endian.elf"));
  // Arm-state code: even return addresses.
  EXPECT_EQ(
      frames_of(app.resolve(be, {0x1001c, 0x10024})),
      (std::vector<Frames>{
          {"be_twice|/fixtures/src/big_endian.c|7|3", "be_entry|/fixtures/src/big_endian.c|12|3"},
          {"be_twice|/fixtures/src/big_endian.c|8|3", "be_entry|/fixtures/src/big_endian.c|12|3"},
      }));
  std::vector<std::uint64_t> addresses;
  // Every byte of the Thumb image's code range is looked up, odd and even addresses alike.
  for (std::uint64_t a = 0x08000000; a < 0x0800006c; a += 1) addresses.push_back(a);
  Reply plain = app.resolve(handle_of(app.load("thumb_firmware.elf")), addresses);
  for (const char* fixture :
       {"thumb_firmware.zlib.elf", "thumb_firmware.zstd.elf", "thumb_firmware.zlib-gnu.elf"}) {
    // The compressed variants load into the same App and so get later handles, yet each resolution
    // must equal the plain one exactly.
    EXPECT_EQ(app.resolve(handle_of(app.load(fixture)), addresses), plain) << fixture;
  }
}

TEST(DwarfResolve, WithoutDebugDataEveryAddressHasNoFrames) {
  App app;
  // With no debug data the loaded symbols alone give no frames, even at addresses that resolve in
  // the full image.
  std::uint64_t handle = handle_of(app.load("thumb_firmware.nodebug.elf"));
  EXPECT_EQ(frames_of(app.resolve(handle, {0x0800001b, 0x0800004d})),
            (std::vector<Frames>{{}, {}}));
}

TEST(DwarfResolve, AtMost4096AddressesPerRequest) {
  App app;
  std::uint64_t handle = handle_of(app.load("thumb_firmware.elf"));
  std::vector<std::uint64_t> addresses(4096, 0x0800001b);
  // 4096 copies of one address are at the limit and are all answered.
  Reply full = app.resolve(handle, addresses);
  ASSERT_TRUE(full.has_value()) << full.error();
  EXPECT_EQ(parse(full).as_array().size(), 4096u);
  // A 4097th address fails the whole request with the limit text rather than answering a prefix.
  addresses.push_back(0x0800001b);
  EXPECT_EQ(app.resolve(handle, addresses),
            Reply(std::unexpected("At most 4096 addresses can be resolved per request.")));
}

TEST(DwarfResolve, ArgumentFaults) {
  App app;
  // This load creates handle 1; handle 7 was never handed out, so it gets the reload text.
  handle_of(app.load("thumb_firmware.elf"));
  auto call = [&](const char* args) {
    return app.call("dwarf_resolve_return_addresses", std::string(args));
  };
  EXPECT_EQ(call(R"({"handle":7,"addresses":[1]})"),
            Reply(std::unexpected("ELF debug data is no longer loaded; reload the ELF.")));
  // Missing fields, a negative or string handle and a non-integer address are all rejected during
  // argument decoding, and the error text names the command.
  for (const char* args :
       {R"({"addresses":[1]})", R"({"handle":1})", R"({"handle":-1,"addresses":[]})",
        R"({"handle":1,"addresses":[1.5]})", R"({"handle":"1","addresses":[]})"}) {
    Reply reply = call(args);
    ASSERT_FALSE(reply.has_value()) << args;
    EXPECT_TRUE(reply.error().starts_with("invalid args `")) << reply.error();
    EXPECT_NE(reply.error().find("for command `dwarf_resolve_return_addresses`"),
              std::string::npos);
  }
  // A raw body is not decoded as JSON arguments, so decoding fails at handle, the first argument.
  Reply raw = app.call("dwarf_resolve_return_addresses", RawBody{1, 2, 3});
  ASSERT_FALSE(raw.has_value());
  EXPECT_TRUE(raw.error().starts_with(
      "invalid args `handle` for command `dwarf_resolve_return_addresses`"));
}

}  // namespace
}  // namespace korvane::test
