// The firmware-symbol commands: `dwarf_load_elf` and `dwarf_resolve_return_addresses`.
#pragma once

#include "lib/dispatcher.hpp"

#include <boost/asio/awaitable.hpp>

namespace korvane {

// Raw request body: the ELF file's bytes. Result: ElfLoadResult.
boost::asio::awaitable<Reply> dwarf_load_elf(Call& call);

// Arguments `handle` (u64) and `addresses` (u64 list). Result: a list of ResolvedAddress.
boost::asio::awaitable<Reply> dwarf_resolve_return_addresses(Call& call);

}  // namespace korvane
