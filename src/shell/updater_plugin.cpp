// The updater plugin: `check` finds a newer release and hands the page a resource id for it;
// `download_and_install` (or `download` then `install`) fetches, verifies and installs it,
// reporting "Started", "Progress" and "Finished" in order on the call's channel. The network
// and the disk are worked on the blocking pool, never on the event loop.
#include "lib/json_args.hpp"
#include "lib/json_writer.hpp"
#include "lib/runtime.hpp"
#include "shell/plugins.hpp"

#include <fmt/format.h>

#include <charconv>
#include <mutex>

namespace korvane::shell {
namespace {

// A found update, and its program file once downloaded and verified.
struct HeldUpdate {
  // The release that check_for_update found; download and install read it through the resource id.
  UpdateOffer offer;
  // Guards program, because a download and an install of the same update may run at once on the
  // pool.
  std::mutex mutex;
  // Set by a successful download; install refuses to run while it is empty.
  std::optional<std::string> program;
};

using Settings = std::shared_ptr<const UpdaterSettings>;
using Resources = std::shared_ptr<ResourceTable>;

// The check reply holds the new rid, currentVersion, version, date and body (null when absent),
// and the release's raw JSON under rawJson.
std::string offer_json(std::uint32_t rid, const UpdateOffer& offer) {
  std::string out;
  JsonWriter w(out);
  w.begin_object().key("rid").value(rid).key("currentVersion").value(offer.current_version);
  w.key("version").value(offer.release.version);
  auto optional = [&](std::string_view key, const std::optional<std::string>& text) {
    w.key(key);
    text ? w.value(*text) : w.null();
  };
  optional("date", offer.release.date);
  optional("body", offer.release.notes);
  w.key("rawJson").raw(offer.release.raw).end_object();
  return out;
}

// An object with event, plus a data object unless data_key is empty; data_key appears in it only
// when data is set. Finished has no data, and Started with no length sends an empty data object.
std::string event_json(std::string_view event, std::string_view data_key,
                       std::optional<std::uint64_t> data) {
  std::string out;
  JsonWriter w(out);
  w.begin_object().key("event").value(event);
  if (!data_key.empty()) {
    w.key("data").begin_object();
    if (data) w.key(data_key).value(*data);
    w.end_object();
  }
  w.end_object();
  return out;
}

// The call's `rid` and, when `with_channel`, its `onEvent` channel ("__CHANNEL__:<id>").
struct UpdateCall {
  std::shared_ptr<HeldUpdate> update;
  std::optional<Channel> events;
};

// Errors come back before any work starts: bad arguments, or a rid that is missing, unknown or
// names another kind of resource. When with_channel is set, an onEvent that is not the channel
// prefix followed by a decimal id is also an error.
std::expected<UpdateCall, std::string> read_call(const PluginCall& call, const Resources& held,
                                                 bool with_channel) {
  auto args = ArgObject::parse(call.args);
  if (!args) return std::unexpected(args.error());
  auto raw_rid = args->find("rid");
  auto rid = raw_rid ? decode_u32(*raw_rid) : std::unexpected(std::string());
  UpdateCall out{.update = rid ? held->get<HeldUpdate>(*rid) : nullptr, .events = {}};
  if (!out.update) return std::unexpected(resource_unknown_text(raw_rid ? *raw_rid : "null"));
  if (!with_channel) return out;
  auto raw_channel = args->find("onEvent");
  auto text = raw_channel ? decode_text(*raw_channel) : std::unexpected(std::string());
  std::uint64_t id = 0;
  std::string_view rest = text ? std::string_view(*text) : std::string_view();
  if (!rest.starts_with(kChannelPrefix) ||
      std::from_chars(rest.data() + kChannelPrefix.size(), rest.data() + rest.size(), id).ec !=
          std::errc()) {
    return std::unexpected(std::string("onEvent must name a channel"));
  }
  // The sink is copied once into shared storage, so every copy of the channel in the event
  // callbacks shares it.
  out.events.emplace(id, std::make_shared<const Channel::Sink>(call.channel_sink));
  return out;
}

DownloadEvents channel_events(const Channel& channel) {
  return {.started =
              [channel](std::optional<std::uint64_t> length) {
                channel.send(event_json("Started", "contentLength", length));
              },
          .progress =
              [channel](std::uint64_t chunk) {
                channel.send(event_json("Progress", "chunkLength", chunk));
              },
          .finished = [channel] { channel.send(event_json("Finished", "", std::nullopt)); }};
}

// A void step that succeeds is answered with JSON null.
Reply done(const std::expected<void, std::string>& outcome) {
  if (!outcome) return std::unexpected(outcome.error());
  return std::string("null");
}

// Runs `work` on the blocking pool and answers the call with its reply.
template <class Work>
void off_the_event_loop(PluginCall call, Work work) {
  // Only respond and work go to the pool, and the reply is sent from the pool thread.
  Runtime::get().blocking().submit(
      [respond = std::move(call.respond), work = std::move(work)]() mutable { respond(work()); });
}

}  // namespace

Plugin updater_plugin(UpdaterSettings settings, Resources resources) {
  Settings s = std::make_shared<const UpdaterSettings>(std::move(settings));
  Plugin p{.name = "updater",
           .commands = {},
           .default_set = {"check", "download", "install", "download_and_install"}};

  // check takes no arguments; each update it finds is added to the table under a new rid, kept
  // until resources.close releases it.
  p.commands.emplace("check", [s, resources](PluginCall call) {
    off_the_event_loop(std::move(call), [s, resources]() -> Reply {
      auto offer = check_for_update(*s);
      if (!offer) return std::unexpected(offer.error());
      // No newer release: the reply is null and nothing is held.
      if (!*offer) return std::string("null");
      auto held = std::make_shared<HeldUpdate>();
      held->offer = std::move(**offer);
      return offer_json(resources->add(held), held->offer);
    });
  });

  p.commands.emplace("download_and_install", [s, resources](PluginCall call) {
    // Arguments are read on the event loop, so a bad call is answered before any pool work.
    auto read = read_call(call, resources, true);
    if (!read) return call.respond(std::unexpected(read.error()));
    // The job owns a shared_ptr to the update, so the update stays alive even if the page closes
    // its rid meanwhile.
    off_the_event_loop(std::move(call), [s, read = std::move(*read)]() -> Reply {
      return done(
          download_and_install_update(*s, read.update->offer, channel_events(*read.events)));
    });
  });

  p.commands.emplace("download", [s, resources](PluginCall call) {
    auto read = read_call(call, resources, true);
    if (!read) return call.respond(std::unexpected(read.error()));
    off_the_event_loop(std::move(call), [s, read = std::move(*read)]() -> Reply {
      auto program = download_update(*s, read.update->offer, channel_events(*read.events));
      if (!program) return std::unexpected(program.error());
      // The lock is taken only to store the result, so the download itself runs unlocked.
      std::lock_guard lock(read.update->mutex);
      read.update->program = std::move(*program);
      return std::string("null");
    });
  });

  p.commands.emplace("install", [s, resources](PluginCall call) {
    // install reports no events, so it needs no channel.
    auto read = read_call(call, resources, false);
    if (!read) return call.respond(std::unexpected(read.error()));
    off_the_event_loop(std::move(call), [s, read = std::move(*read)]() -> Reply {
      // The lock is held through install_update, so a download storing its program for this update
      // waits until the install ends.
      std::lock_guard lock(read.update->mutex);
      if (!read.update->program)
        return std::unexpected(std::string("The update has not been downloaded yet"));
      return done(install_update(*s, *read.update->program));
    });
  });
  return p;
}

}  // namespace korvane::shell
