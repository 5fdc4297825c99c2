/*
 * Tests updates_get_policy and updates_set_policy through a command host. The fixture points
 * XDG_CONFIG_HOME at a temporary folder and unsets both override variables, so each test starts
 * with no file and no override. The tests cover where the file lives, and reading with a fallback
 * to the default. They check the exact text written and overrides applied only when reading. A
 * failed write must leave both the file and the host's UpdateState unchanged, and bad arguments
 * must write nothing.
 */
#include "harness/command_host.hpp"
#include "temp_folder.hpp"
#include "updates/app_data_folder.hpp"
#include "updates/update_policy_store.hpp"
#include "updates/update_state.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korvane {
namespace {

using testing::CommandHost;
using testing::ScopedFileSizeLimit;
using testing::ScopedVariable;
using testing::TempFolder;

// The reply whenever no usable file exists.
constexpr const char* kDefault =
    R"({"mode":"manual","channel":"stable","custom_endpoint":null,"last_check_epoch":null})";

// Every test gets its own per-user folder and no organisation overrides.
class UpdatePolicyCommands : public ::testing::Test {
 protected:
  // Where the policy file is expected under the fixture's XDG_CONFIG_HOME.
  std::filesystem::path file() const {
    return home_.path() / "config" / "quenmark.korvane" / "update_policy.json";
  }
  void write_file(const std::string& text) {
    std::filesystem::create_directories(file().parent_path());
    // Opened in binary mode so the bytes land exactly as given, including the BOM and invalid
    // bytes used below.
    std::ofstream(file(), std::ios::binary) << text;
  }
  std::string read_file() const {
    std::ifstream in(file(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A failed call records a test failure and returns "", which then fails the caller's comparison
  // too.
  std::string get() {
    auto r = host_.call("updates_get_policy");
    EXPECT_TRUE(r.reply) << r.reply.error();
    return r.reply.value_or("");
  }
  Reply set(const std::string& policy) {
    return host_.call("updates_set_policy", "{\"policy\":" + policy + "}").reply;
  }

  TempFolder home_;
  // Members are built in declaration order: home_ comes first so config_ can use its path, and
  // host_ comes last, after the environment is set.
  ScopedVariable config_{"XDG_CONFIG_HOME", (home_.path() / "config").string()};
  ScopedVariable mode_{kUpdatesModeVariable, std::nullopt};
  ScopedVariable endpoint_{kUpdateEndpointVariable, std::nullopt};
  CommandHost host_;
};

TEST_F(UpdatePolicyCommands, PathFollowsThePlatformFolder) {
  EXPECT_EQ(update_policy_path(), file());
  {
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME/.config.
    ScopedVariable relative("XDG_CONFIG_HOME", "relative/config");
    ScopedVariable home("HOME", home_.path().string());
    EXPECT_EQ(roaming_app_data_folder(), home_.path() / ".config");
  }
  // With neither variable set there is no folder, and the path falls back to the bare file name.
  ScopedVariable unset_config("XDG_CONFIG_HOME", std::nullopt);
  ScopedVariable unset_home("HOME", std::nullopt);
  EXPECT_EQ(roaming_app_data_folder(), std::nullopt);
  EXPECT_EQ(update_policy_path(), "update_policy.json");
}

TEST_F(UpdatePolicyCommands, FileDecidesOrTheDefaultStands) {
  EXPECT_EQ(get(), kDefault);
  write_file(R"({"mode":"auto","channel":"beta"})");
  EXPECT_EQ(get(),
            R"({"mode":"auto","channel":"beta","custom_endpoint":null,"last_check_epoch":null})");
  // A wrong-case mode, a missing channel, truncated JSON, a UTF-8 BOM and UTF-16 bytes each read
  // as the default rather than producing an error.
  for (const char* corrupt :
       {R"({"mode":"Auto","channel":"beta"})", R"({"mode":"auto"})", "{\"mode\":\"auto\",",
        "\xEF\xBB\xBF{\"mode\":\"auto\",\"channel\":\"b\"}", "\xFF\xFE"}) {
    write_file(corrupt);
    EXPECT_EQ(get(), kDefault) << corrupt;
  }
  std::filesystem::remove(file());
  // A folder standing where the file should be also reads as the default.
  std::filesystem::create_directories(file());  // a folder where the file should be
  EXPECT_EQ(get(), kDefault);
}

TEST_F(UpdatePolicyCommands, SetWritesTheExactTextAndGetReadsItBack) {
  const std::string policy =
      R"({"mode":"off","channel":"beta","custom_endpoint":"https://e","last_check_epoch":42})";
  auto reply = set(policy);
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, policy);
  // The file uses two-space indents, one member per line and no trailing newline, while the reply
  // is compact.
  EXPECT_EQ(read_file(),
            "{\n  \"mode\": \"off\",\n  \"channel\": \"beta\",\n  \"custom_endpoint\": "
            "\"https://e\",\n  \"last_check_epoch\": 42\n}");
  EXPECT_EQ(get(), policy);
  // A successful set also stores the new policy in the host's UpdateState.
  auto current = host_.states().get<UpdateState>().current_policy.lock();
  ASSERT_TRUE(current);
  EXPECT_EQ((*current)->channel, "beta");
}

TEST_F(UpdatePolicyCommands, EnvironmentOverridesTheFileButIsNeverSaved) {
  // Overrides are trimmed and matched regardless of case, so " OFF " means off.
  ScopedVariable mode(kUpdatesModeVariable, " OFF ");
  ScopedVariable endpoint(kUpdateEndpointVariable, "  https://org  ");
  ASSERT_TRUE(set(R"({"mode":"manual","channel":"stable","custom_endpoint":"https://mine"})"));
  // The file keeps the requested mode, because overrides are applied only when reading.
  EXPECT_NE(read_file().find("\"mode\": \"manual\""), std::string::npos);
  EXPECT_EQ(
      get(),
      R"({"mode":"off","channel":"stable","custom_endpoint":"https://org","last_check_epoch":null})");

  // An unknown mode and a blank endpoint are ignored, so the file's own values come back.
  ScopedVariable ignored_mode(kUpdatesModeVariable, "disabled");
  ScopedVariable blank_endpoint(kUpdateEndpointVariable, "   ");
  EXPECT_EQ(
      get(),
      R"({"mode":"manual","channel":"stable","custom_endpoint":"https://mine","last_check_epoch":null})");
  // A mode value that is not valid UTF-8 is ignored as well.
  ScopedVariable not_text(kUpdatesModeVariable, "of\xFF");
  EXPECT_NE(get().find(R"("mode":"manual")"), std::string::npos);
}

TEST_F(UpdatePolicyCommands, FailedWriteReportsTheSystemAndChangesNothing) {
  // The array form gives mode, channel, endpoint and epoch in that order.
  ASSERT_TRUE(set(R"(["auto","beta",null,null])"));
  // A file where the per-user folder should be: the folder cannot be made, the write fails.
  std::filesystem::remove_all(home_.path() / "config");
  // A plain file named config blocks creation of the folder, and the error reports the system
  // message with its errno.
  std::ofstream(home_.path() / "config") << "x";
  auto reply = set(R"({"mode":"off","channel":"x"})");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "Not a directory (os error 20)");
  auto current = host_.states().get<UpdateState>().current_policy.lock();
  ASSERT_TRUE(current);
  // The state still holds the Auto policy from the first set.
  EXPECT_EQ((*current)->mode, UpdateMode::Auto);
}

// A disk that fills up half-way through the write: the policy already saved must survive it,
// not turn into a damaged file that then reads as the default.
TEST_F(UpdatePolicyCommands, PolicySurvivesAWriteThatFailsHalfWay) {
  const std::string saved =
      R"({"mode":"off","channel":"beta","custom_endpoint":null,"last_check_epoch":null})";
  ASSERT_TRUE(set(saved));
  const std::string text = read_file();
  {
    // The limit leaves room for the old text but not for the new one, whose 200-character endpoint
    // pushes the write past it with EFBIG.
    ScopedFileSizeLimit full_disk(text.size() + 10);
    auto reply = set(R"({"mode":"auto","channel":"beta","custom_endpoint":"https://)" +
                     std::string(200, 'e') + R"("})");
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "File too large (os error 27)");
  }
  // The saved file is byte for byte unchanged, so the failed write did not truncate it in place.
  EXPECT_EQ(read_file(), text);
  EXPECT_EQ(get(), saved);
  // Nothing is left behind beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file().parent_path()), {}), 1);
}

TEST_F(UpdatePolicyCommands, InvalidPolicyArgumentIsRefusedAndNothingWritten) {
  struct Case {
    const char* args;
    const char* error;
  };
  // Arguments are rejected before any write, and each error names the argument and the command.
  const Case cases[] = {
      {R"({"policy":{"mode":"auto","mode":"off","channel":"a"}})",
       "invalid args `policy` for command `updates_set_policy`: duplicate field `mode`"},
      {R"({"policy":{"mode":"sometimes","channel":"a"}})",
       "invalid args `policy` for command `updates_set_policy`: unknown variant `sometimes`, "
       "expected one of `manual`, `auto`, `off`"},
      {R"({})",
       "invalid args `policy` for command `updates_set_policy`: command updates_set_policy "
       "missing required key policy"},
  };
  for (const Case& c : cases) {
    auto reply = host_.call("updates_set_policy", c.args).reply;
    ASSERT_FALSE(reply) << c.args;
    EXPECT_EQ(reply.error(), c.error);
  }
  // No refused call may create the file.
  EXPECT_FALSE(std::filesystem::exists(file()));
}

}  // namespace
}  // namespace korvane
