/*
 * Implements the two firmware-symbol commands as coroutines. Loading parses and indexes an ELF
 * image on a blocking worker and stores it in the DwarfState cache under a new handle. Resolving
 * looks up that handle and resolves addresses on a blocking worker. The cache lock is held only
 * around the insert or lookup, never across an await.
 */
#include "dwarf/dwarf_commands.hpp"

#include "dwarf/dwarf_json.hpp"
#include "dwarf/dwarf_state.hpp"
#include "dwarf/elf_image.hpp"
#include "dwarf/load_elf.hpp"
#include "dwarf/resolve.hpp"
#include "lib/runtime.hpp"

#include <utility>

namespace korvane {
namespace {

std::unexpected<std::string> failure(std::string_view text) {
  return std::unexpected(std::string(text));
}

}  // namespace

boost::asio::awaitable<Reply> dwarf_load_elf(Call& call) {
  if (!call.has_raw_body()) co_return failure("Expected raw ELF bytes in the request body.");
  RawBody body = call.take_raw_body();
  if (body.size() > kMaxElfImageBytes) co_return failure("ELF files must not exceed 64 MiB.");
  // The shared buffer is moved into the job, so the bytes outlive the suspended coroutine.
  auto bytes = std::make_shared<const ByteBuffer>(std::move(body));

  // The image is opened and indexed once, here; resolution requests reuse what this built.
  auto job = [bytes = std::move(bytes)]() { return load_and_index_elf_image(bytes); };
  auto outcome = co_await run_blocking(std::move(job));
  // The outcome nests two failures: the outer one from running the job, the inner one from loading
  // the image. Each is passed on as the reply's error.
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  if (!*outcome) co_return std::unexpected(std::move(outcome->error()));

  std::uint64_t handle = 0;
  {
    auto cache = call.state<DwarfState>().cache().lock();
    // A failed lock means the cache is poisoned, and the request ends with that fixed text.
    if (!cache) co_return failure(kDwarfPoisonedText);
    handle = (*cache)->insert(std::move((*outcome)->image));
  }
  co_return elf_load_result_json(handle, (*outcome)->load);
}

boost::asio::awaitable<Reply> dwarf_resolve_return_addresses(Call& call) {
  auto handle = call.arg<std::uint64_t>("handle");
  if (!handle) co_return std::unexpected(std::move(handle.error()));
  auto addresses = call.arg<std::vector<std::uint64_t>>("addresses");
  if (!addresses) co_return std::unexpected(std::move(addresses.error()));

  ElfImage image;
  {
    auto cache = call.state<DwarfState>().cache().lock();
    if (!cache) co_return failure(kDwarfPoisonedText);
    image = (*cache)->lookup(*handle);
  }
  // The lookup gave an empty image for a handle the cache does not hold.
  if (!image) co_return failure("ELF debug data is no longer loaded; reload the ELF.");

  auto job = [image = std::move(image), list = std::move(*addresses)]() {
    return resolve_addresses(*image, list, true);
  };
  auto outcome = co_await run_blocking(std::move(job));
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  if (!*outcome) co_return std::unexpected(std::move(outcome->error()));
  co_return resolved_addresses_json(**outcome);
}

}  // namespace korvane
