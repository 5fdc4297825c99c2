import type { SourceFrame } from '../model';
import { invoke, invokeRaw } from '../platform';

// The native loader's answer for one ELF image.
export interface ElfFunction {
  readonly address: number;
  readonly size: number;
  readonly name: string;
  readonly demangled: string | null;
  readonly source: string | null;
}

export interface ElfLoadResult {
  readonly handle: number;
  readonly architecture: string;
  readonly hasDwarf: boolean;
  readonly functions: readonly ElfFunction[];
}

export interface ResolvedAddress {
  readonly address: number;
  // Innermost first; empty when nothing is known.
  readonly frames: readonly SourceFrame[];
}

export function dwarfLoadElf(bytes: Uint8Array): Promise<ElfLoadResult> {
  return invokeRaw<ElfLoadResult>('dwarf_load_elf', bytes);
}

export function dwarfResolveReturnAddresses(
  handle: number,
  addresses: readonly number[],
): Promise<ResolvedAddress[]> {
  return invoke<ResolvedAddress[]>('dwarf_resolve_return_addresses', { handle, addresses });
}
