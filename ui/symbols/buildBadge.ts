import type { DumpParseResult } from '../model';
import type { ElfVerification, LoadedElfInfo, SnapshotSymbolInfo } from './types';
import { verifyElfBuild } from './buildCheck';

export interface BuildBadge {
  readonly symbolCount: number;
  readonly elfVerification: ElfVerification;
}

// The toolbar's symbol count and build badge for the shown snapshot: the symbols and ELF that
// named it. A snapshot that no symbols named is checked against the loaded ELF, so that an ELF
// kept off a snapshot by a build mismatch reads as a mismatch rather than as no ELF at all.
export function buildBadge(
  snapshot: DumpParseResult | null,
  info: SnapshotSymbolInfo | undefined,
  loadedElf: LoadedElfInfo | null,
  simulated: boolean,
): BuildBadge {
  const elf = info ? info.elf : loadedElf;
  return {
    symbolCount: info?.symbolCount ?? 0,
    elfVerification: verifyElfBuild(snapshot, elf, simulated),
  };
}
