import type { DumpParseResult } from '../model';
import type { WorkbenchRoot } from '../workbench/rootTypes';
import { verifyElfBuild } from './buildCheck';
import { symbolizeSnapshot } from './callerSites';
import { findCachedBundleByChecksum } from './symbolCache';
import type { LoadedElfInfo, NamedSnapshot } from './types';

// The symbol steps of every decoded capture or import: names the snapshot from the loaded
// symbols or, when none are loaded, from a cached ELF symbol set with the snapshot's firmware
// checksum (which then becomes the loaded set). Null leaves the snapshot unnamed: no symbols,
// or symbols of another firmware build.
export async function symbolizeIngestedSnapshot(
  root: WorkbenchRoot,
  snapshot: DumpParseResult,
): Promise<NamedSnapshot | null> {
  let symbols = root.loadedSymbols;
  let elf = root.loadedElf;
  const checksum = snapshot.header.extMetadata?.elfChecksum ?? 0;
  if (!symbols && checksum !== 0) {
    const bundle = findCachedBundleByChecksum(checksum);
    if (bundle) {
      const restored: LoadedElfInfo = {
        name: bundle.name,
        checksum: bundle.checksum ?? checksum,
        sha256: bundle.sha256,
        ...(bundle.hasDwarf !== undefined && { hasDwarf: bundle.hasDwarf }),
        ...(bundle.architecture !== undefined && { architecture: bundle.architecture }),
      };
      symbols = bundle.symbols;
      elf = restored;
      root.setLoadedSymbols(symbols, elf);
    }
  }
  if (!symbols || (elf && verifyElfBuild(snapshot, elf).state === 'mismatch')) return null;
  const dump = await symbolizeSnapshot(snapshot, symbols, elf?.dwarfHandle);
  return { dump, elf, symbolCount: symbols.size };
}
