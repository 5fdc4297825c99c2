/*
 * Assembles what start-up needs for the desktop shell: the application context from the embedded
 * configuration, assets and icons; the launch options from the command-line arguments; and the
 * updater settings from both. ShellBuilder's setters store their values and return the builder, so
 * the calls chain. run hands the whole builder to the platform's run_desktop_shell.
 */
#include "shell/desktop_shell.hpp"

#include "shell/security_policy.hpp"

namespace korvane::shell {
namespace {

constexpr std::string_view kFileDialogAnswerFlag = "--automation-file-dialog=";
constexpr std::string_view kUpdateEndpointFlag = "--automation-update-endpoint=";
constexpr std::string_view kUpdatePubkeyFlag = "--automation-update-pubkey=";
constexpr std::string_view kUpdateCaFlag = "--automation-update-ca=";

// Only an argument that begins with the flag sets the value, to the text after the flag; a later
// matching argument overwrites an earlier one.
void take_value(const std::string& arg, std::string_view flag, std::optional<std::string>& to) {
  if (arg.starts_with(flag)) to = arg.substr(flag.size());
}

}  // namespace

AppContext build_app_context() {
  const AssetTable& assets = embedded_assets();
  return {.config = &app_config(),
          .assets = &assets,
          .icons = bundle_icons(),
          .security_policy = policy_with_script_hashes(app_config().content_security_policy,
                                                       assets.script_hashes())};
}

LaunchOptions parse_launch_options(const std::vector<std::string>& args) {
  LaunchOptions options;
  for (const std::string& arg : args) {
    if (arg == "--automation") options.automation = true;
    if (arg == "--dev-server") options.dev_server = true;
    take_value(arg, kFileDialogAnswerFlag, options.file_dialog_answer);
    take_value(arg, kUpdateEndpointFlag, options.update_endpoint);
    take_value(arg, kUpdatePubkeyFlag, options.update_pubkey);
    take_value(arg, kUpdateCaFlag, options.update_ca_file);
  }
  // Without --automation, every automation value is dropped whatever order the arguments came in,
  // so a normal launch keeps the configured updater settings.
  if (!options.automation) {
    options.file_dialog_answer.reset();
    options.update_endpoint.reset();
    options.update_pubkey.reset();
    options.update_ca_file.reset();
  }
  return options;
}

UpdaterSettings updater_settings(const AppConfig& config, const LaunchOptions& options,
                                 std::filesystem::path program) {
  const UpdaterConfig& updater = config.updater;
  // With no endpoint option and no configured endpoints, the endpoint is the empty string;
  // otherwise it is the first configured endpoint. ca_file has no configured fallback.
  return {.endpoint = options.update_endpoint.value_or(
              updater.endpoints.empty() ? "" : std::string(updater.endpoints.front())),
          .pubkey = options.update_pubkey.value_or(std::string(updater.pubkey)),
          .ca_file = options.update_ca_file,
          .program = std::move(program),
          .current_version = std::string(config.identity.version)};
}

// The default handler returns false for every invocation.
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

ShellBuilder& ShellBuilder::idle_reply(std::function<std::string()> reply) {
  idle_reply_ = std::move(reply);
  return *this;
}

std::expected<void, std::string> ShellBuilder::run(const AppContext& context,
                                                   const LaunchOptions& options) {
  return run_desktop_shell(*this, context, options);
}

}  // namespace korvane::shell
