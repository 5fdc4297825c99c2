#include "shell/app_config.hpp"

#include <array>

namespace korvane::shell {
namespace {

using namespace std::string_view_literals;

constexpr std::array kIcons = {"icons/32x32.png"sv, "icons/128x128.png"sv, "icons/128x128@2x.png"sv,
                               "icons/icon.icns"sv, "icons/icon.ico"sv,    "icons/icon.png"sv};

constexpr std::array kUpdateEndpoints = {
    "https://updates.quenmark.example/quenmark/korvane/releases/latest/download/latest.json"sv};

// The updater's minisign public key (the base64 text of the key file).
constexpr std::string_view kUpdaterPubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDRGMkE5QjM3QzE4RTZENTAKUldSUWJZN0JO"
    "NXNxVDdWNk1hM0tQcjRZYnFXOXNGdDJMeTBWaEd4M1ZwdUxDamV1bU5uV1FYK2MK";

// The offline-bundle signing key's minisign public key (bare base64); a separate key from the
// updater's, since offline bundles are signed on a separate machine.
constexpr std::string_view kOfflineBundlePubkey =
    "RWRnqvMRG4PQYdTApizaURnF6tn4xXi0vTa1zjT8CQF8w4cfvckF5Hmh";

constexpr std::array kProcessGrant = {"restart"sv};

constexpr std::array<Grant, 12> kGrants = {{
    {"main", "app", true, {}},
    {"main", "event", true, {}},
    {"main", "image", true, {}},
    {"main", "menu", true, {}},
    {"main", "path", true, {}},
    {"main", "resources", true, {}},
    {"main", "tray", true, {}},
    {"main", "webview", true, {}},
    {"main", "window", true, {}},
    {"main", "dialog", true, {}},
    {"main", "process", false, kProcessGrant},
    {"main", "updater", true, {}},
}};

constexpr AppConfig kConfig{
    .identity = {.product_name = "Korvane",
                 .version = "1.0.0",
                 .identifier = "quenmark.korvane",
                 .package_name = "korvane",
                 .package_description =
                     "Korvane — Real-Time Embedded Observability & WCET Desktop Application"},
    .window = {.label = "main",
               .content = "/index.html",
               .title = "Quenmark",
               .width = 1480,
               .height = 920,
               .min_width = 1100,
               .min_height = 720,
               .devtools = false,
               .file_drops_to_page = true},
    // Scripts come only from the app's own origin (the build adds its script hash): an HTML
    // injection must not become native access through a data: or blob: script, a plugin
    // object, a rewritten base URL, a frame or a form. Inline styles stay allowed (React style
    // attributes); images and fonts are inlined by the build as data: URLs.
    .content_security_policy =
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
        "object-src 'none'; base-uri 'self'; frame-src 'none'; form-action 'none';",
    .build = {.dev_url = "http://localhost:5173", .dist_dir = "../dist"},
    .icons = kIcons,
    .updater = {.endpoints = kUpdateEndpoints,
                .pubkey = kUpdaterPubkey,
                .offline_bundle_pubkey = kOfflineBundlePubkey,
                .windows_install_mode = "passive"},
    .grants = kGrants,
};

}  // namespace

const AppConfig& app_config() { return kConfig; }

}  // namespace korvane::shell
