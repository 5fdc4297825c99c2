// The Linux edition of the desktop shell: one GTK window holding one WebKitGTK web view, the
// korvane:// asset protocol with the IPC bridge behind it, and optional WebDriver automation.
#include "shell/desktop_shell.hpp"
#include "shell/download_name.hpp"
#include "shell/linux/main_window.hpp"
#include "shell/linux/window_icon.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace korvane::shell {
namespace {

// The scheme registered with the web context below; its URLs carry both the bundled assets and the
// IPC calls.
constexpr const char* kScheme = "korvane";
// Used as the page's origin unless a dev server is given, in which case the dev server's URL is
// the origin.
constexpr std::string_view kAppOrigin = "korvane://localhost";

// Set once the window is created in run_desktop_shell and read through main_window; it is null
// before that.
GtkWindow* g_window = nullptr;

// All state of the one window, reached by the signal handlers through the pointer they were
// connected with.
struct Shell {
  const AppContext* context = nullptr;
  WebKitWebView* view = nullptr;
  std::string origin;
  // Shared with the idle reply's thread, which may still post when the window has closed.
  std::shared_ptr<OrderedQueue> queue;
  std::unique_ptr<PluginRouter> plugins;
  std::unique_ptr<Bridge> bridge;
  // Set only when the builder gives a task. Its script runs after the page loads, and its result
  // ends the main loop.
  std::optional<PageTask> task;
  // Cleared when its warm-up starts, so it runs at most once.
  std::function<std::string()> idle_reply;
};

// Null headers and an absent header both read as empty.
std::string header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

// Stops reading once the body is past the bridge's cap, which the bridge then refuses: a page
// cannot make the shell hold more than the cap and one chunk.
RawBody read_body(GInputStream* stream) {
  // A null stream gives an empty body.
  RawBody body;
  if (!stream) return body;
  std::uint8_t chunk[1 << 16];
  // The test is <=, so a body of exactly the cap still gets one more read, which finds the end of
  // the stream; anything longer ends above the cap.
  while (body.size() <= kMaxIpcBodyBytes) {
    gssize n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    // Zero means the end of the stream and a negative count means an error; in both cases the
    // bytes read so far are kept.
    if (n <= 0) break;
    body.insert(body.end(), chunk, chunk + n);
  }
  // The caller hands its reference to the stream to this function, which drops it here.
  g_object_unref(stream);
  return body;
}

void finish(WebKitURISchemeRequest* request, int status, std::string_view content_type,
            std::string body, const std::vector<std::pair<std::string, std::string>>& headers) {
  // The body moves to the heap, and the GBytes frees it when its last reference goes, so the data
  // stays alive for as long as the stream built on it is in use.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
  SoupMessageHeaders* out = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The header list replaces the response's headers, so the type goes into it as well.
  soup_message_headers_append(out, "Content-Type", std::string(content_type).c_str());
  for (const auto& [name, value] : headers)
    soup_message_headers_append(out, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, out);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Only this function's own references are dropped here.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// A path with no asset gets a plain-text 404. A found asset is sent with the configured content
// security policy and with no-store, so the web view keeps no cached copy.
void serve_asset(Shell& shell, WebKitURISchemeRequest* request, const std::string& path) {
  auto asset = shell.context->assets->find(path);
  if (!asset) {
    finish(request, 404, "text/plain", "Not found", {});
    return;
  }
  finish(
      request, 200, asset->mime_type, std::move(asset->content),
      {{"Content-Security-Policy", shell.context->security_policy}, {"Cache-Control", "no-store"}});
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (!path.starts_with(kIpcPrefix)) {
    serve_asset(shell, request, path);
    return;
  }
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // The sender's origin is derived from the Origin and Referer headers through sender_origin. Any
  // non-empty reply-text header turns on text replies.
  IpcRequest ipc{.method = method ? method : "",
                 .path = path,
                 .origin = sender_origin(header(headers, "Origin"), header(headers, "Referer")),
                 .token = header(headers, "X-Korvane-Token"),
                 .content_type = header(headers, "Content-Type"),
                 .reply_channel = header(headers, kReplyChannelHeader.data()),
                 .reply_form = header(headers, kReplyFormHeader.data()),
                 .bytes_lengths = header(headers, kBytesHeader.data()),
                 .reply_as_text = !header(headers, kReplyTextHeader.data()).empty(),
                 .body = read_body(webkit_uri_scheme_request_get_http_body(request))};
  // The bridge may answer after this function returns, so the request is held until its reply
  // callback has finished it and released this reference.
  g_object_ref(request);
  shell.bridge->handle(std::move(ipc), [request](const IpcResponse& r) {
    finish(request, r.status, "application/json", r.body, r.headers);
    g_object_unref(request);
  });
}

// Runs a script in the page without waiting for it; there is no callback, so its result and any
// errors are dropped.
void evaluate(Shell& shell, const std::string& script) {
  webkit_web_view_evaluate_javascript(shell.view, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Only the app's own pages may be shown: anything else (a link, a dropped file the page did
// not take) would otherwise replace the workbench.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  // Requests for a new window are refused outright.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Other decisions, such as responses, get WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == shell.origin || uri.starts_with(shell.origin + "/")) return FALSE;
  // The page's own blob URLs are files it saves (exports, workspaces): always a download, never
  // shown in place of the workbench.
  if (uri.starts_with("blob:" + shell.origin + "/")) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  // Anything else, such as an outside web link, is dropped without being opened.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Downloads (exports, workspace files) go to the user's download folder under their suggested
// base name, numbered when a file of that name is already there.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  // Falls back to the home folder when no download folder is configured, and creates the folder,
  // readable only by the user, if it is missing.
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const std::string folder = special ? special : g_get_home_dir();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const auto path_of = [&](const std::string& name) {
    gchar* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
    std::string result(path);
    g_free(path);
    return result;
  };
  const std::string name =
      download_file_name(suggested ? suggested : "", [&](const std::string& n) {
        return g_file_test(path_of(n).c_str(), G_FILE_TEST_EXISTS) != FALSE;
      });
  gchar* uri = g_filename_to_uri(path_of(name).c_str(), nullptr, nullptr);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  // TRUE tells WebKit that the destination has been chosen.
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

// Automation drives the one existing view instead of opening another.
WebKitWebView* on_create_automation_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(
      info, std::string(shell.context->config->identity.product_name).c_str());
  // The version reported to the automation client is always 1.0.0.
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_automation_view), &shell);
}

// Reports the task's result as JSON text, or "null" when the value converts to nothing, or else
// the script's error message. It then quits the main loop so that run_desktop_shell returns.
void on_task_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    gchar* json = jsc_value_to_json(value, 0);
    shell.task->done(std::string(json ? json : "null"));
    g_free(json);
    g_object_unref(value);
  } else {
    shell.task->done(std::unexpected(std::string(error->message)));
    g_error_free(error);
  }
  gtk_main_quit();
}

// Resolves once the page has painted two frames after its load, or after a second when no
// frame comes (a hidden window paints none).
constexpr const char* kAfterFirstFrames = R"js(
await new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve)));
  setTimeout(resolve, 1000);
});
)js";

// The result of the frame wait is only released. If the idle reply has already been taken, nothing
// more happens.
void on_first_frames(GObject* view, GAsyncResult* result, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value) g_object_unref(value);
  if (!shell.idle_reply) return;
  // Its own thread: the calls on the lane never wait for it.
  std::thread([reply = std::exchange(shell.idle_reply, nullptr), queue = shell.queue] {
    try {
      // Each warm-up script goes through the ordered queue, which drains on the main loop and
      // evaluates it in the view.
      for (std::string& script : large_reply_scripts(kWarmUpChannel, reply())) {
        queue->post_evaluation(std::move(script));
      }
    } catch (...) {
      // Only readiness is lost: the first large reply pays for its memory itself.
    }
  }).detach();
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  // Started, redirected and committed events are ignored.
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (shell.idle_reply) {
    webkit_web_view_call_async_javascript_function(view, kAfterFirstFrames, -1, nullptr, nullptr,
                                                   nullptr, nullptr, on_first_frames, &shell);
  }
  if (!shell.task) return;
  // Runs after every finished load while a task is set; on_task_done then reports the result.
  webkit_web_view_call_async_javascript_function(view, shell.task->script.c_str(), -1, nullptr,
                                                 nullptr, nullptr, nullptr, on_task_done, &shell);
}

std::string bridge_with_token(std::string_view token) {
  std::string script(bridge_script());
  constexpr std::string_view kPlaceholder = "__KORVANE_TOKEN__";
  // Every placeholder gets the token. The search resumes just past the inserted token, so its text
  // is never searched again; for example, with token "abc" inserted at index 10, the next search
  // starts at index 13.
  for (auto at = script.find(kPlaceholder); at != std::string::npos;
       at = script.find(kPlaceholder, at + token.size()))
    script.replace(at, kPlaceholder.size(), token);
  return script;
}

WebKitUserContentManager* content_manager(const Shell& shell, const std::string& token) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // Injection patterns name a scheme and host, never a port.
  std::string allowed = shell.origin;
  if (auto port = allowed.rfind(':'); port > allowed.find("://") + 2) allowed.resize(port);
  allowed += "/*";
  const gchar* allow_list[] = {allowed.c_str(), nullptr};
  // The bridge script, with its token, is injected into the top frame only, before any page script
  // runs, and only on URLs matching that pattern.
  WebKitUserScript* script =
      webkit_user_script_new(bridge_with_token(token).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  return manager;
}

}  // namespace

GtkWindow* main_window() { return g_window; }

std::expected<void, std::string> run_desktop_shell(ShellBuilder& builder, const AppContext& context,
                                                   const LaunchOptions& options) {
  // Fails when no display is usable, before any state is created.
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open the display");
  const WindowConfig& wc = context.config->window;

  // Never destroyed: the runtime's threads, which are never stopped either, may still post a
  // reply through the bridge and its queue while the process exits after the window closed.
  static Shell& shell = *new Shell;
  shell.context = &context;
  shell.origin =
      options.dev_server ? std::string(context.config->build.dev_url) : std::string(kAppOrigin);
  // Each run makes a fresh random token, which is given to both the bridge and the injected bridge
  // script.
  gchar* uuid = g_uuid_string_random();
  const std::string token = uuid;
  g_free(uuid);
  // The first function asks for a drain on the next idle of the main loop; the second runs one
  // script in the view. Both lambdas capture nothing and reach the static shell directly.
  shell.queue = std::make_shared<OrderedQueue>(
      [] {
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer) -> gboolean {
              shell.queue->drain();
              return G_SOURCE_REMOVE;
            },
            nullptr, nullptr);
      },
      [](const std::string& script) { evaluate(shell, script); });
  shell.plugins = std::make_unique<PluginRouter>(context.config->grants);
  for (const Plugin& plugin : builder.plugins()) shell.plugins->add(plugin);
  // The bridge gets plain pointers to the router and the queue; both live in the shell, which is
  // never destroyed.
  shell.bridge = std::make_unique<Bridge>(BridgeSetup{.app_origin = shell.origin,
                                                      .token = token,
                                                      .window = std::string(wc.label),
                                                      .handler = builder.handler(),
                                                      .plugins = shell.plugins.get(),
                                                      .states = &builder.states(),
                                                      .queue = shell.queue.get()});

  WebKitWebContext* web_context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(web_context, kScheme, on_scheme_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  g_signal_connect(web_context, "download-started", G_CALLBACK(on_download_started), nullptr);
  // Automation is allowed only when the launch options ask for it.
  if (options.automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), &shell);
  }

  shell.view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
      content_manager(shell, token), "is-controlled-by-automation", options.automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(shell.view);
  webkit_settings_set_enable_developer_extras(settings, wc.devtools);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  // The task and idle reply are set before the load-changed handler is connected and the first
  // page is loaded, so the first finished load already sees them.
  shell.task = builder.task();
  shell.idle_reply = builder.idle_reply();
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
  // A script closing the page also ends the main loop.
  g_signal_connect(shell.view, "close",
                   G_CALLBACK(+[](WebKitWebView*, gpointer) { gtk_main_quit(); }), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_window = GTK_WINDOW(window);
  gtk_window_set_title(g_window, std::string(wc.title).c_str());
  set_window_icon(g_window, context.icons);
  gtk_window_set_default_size(g_window, wc.width, wc.height);
  // Only the minimum size is hinted; the other fields stay zero and are ignored because their
  // flags are not set.
  GdkGeometry limits{};
  limits.min_width = wc.min_width;
  limits.min_height = wc.min_height;
  gtk_window_set_geometry_hints(g_window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);

  std::string start = shell.origin + std::string(wc.content);
  webkit_web_view_load_uri(shell.view, start.c_str());
  // Blocks until a handler quits the loop. The result is success either way; a task reports its
  // own outcome through done.
  gtk_main();
  return {};
}

}  // namespace korvane::shell
