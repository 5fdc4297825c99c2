#include "shell/desktop_shell.hpp"

#include "shell/security_policy.hpp"

namespace korvane::shell {
namespace {

constexpr std::string_view kFileDialogAnswerFlag = "--automation-file-dialog=";

}  // namespace

AppContext build_app_context() {
  const AssetTable& assets = embedded_assets();
  return {.config = &app_config(),
          .assets = &assets,
          .security_policy = policy_with_script_hashes(app_config().content_security_policy,
                                                       assets.script_hashes())};
}

LaunchOptions parse_launch_options(const std::vector<std::string>& args) {
  LaunchOptions options;
  for (const std::string& arg : args) {
    if (arg == "--automation") options.automation = true;
    if (arg == "--dev-server") options.dev_server = true;
    if (arg.starts_with(kFileDialogAnswerFlag)) {
      options.file_dialog_answer = arg.substr(kFileDialogAnswerFlag.size());
    }
  }
  if (!options.automation) options.file_dialog_answer.reset();
  return options;
}

ShellBuilder::ShellBuilder() : handler_([](Invocation) { return false; }) {}

ShellBuilder& ShellBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

ShellBuilder& ShellBuilder::command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

ShellBuilder& ShellBuilder::page_task(PageTask task) {
  task_ = std::move(task);
  return *this;
}

std::expected<void, std::string> ShellBuilder::run(const AppContext& context,
                                                   const LaunchOptions& options) {
  return run_desktop_shell(*this, context, options);
}

}  // namespace korvane::shell
