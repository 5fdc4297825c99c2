import type { DumpParseResult } from '../model';
import { replaceCurrentSnapshot } from '../model/session';
import type { WorkbenchRoot } from '../workbench/rootTypes';
import { errorMessage } from '../platform';
import { elfFileChecksum, sha256Hex, verifyElfBuild } from './buildCheck';
import { symbolizeSnapshot } from './callerSites';
import { applySymbolsToSnapshot } from './applySymbols';
import { loadElfSymbols } from './elfSymbols';
import { parseSymbolFile } from './parseSymbolFile';
import { cacheSymbolBundle } from './symbolCache';
import type { LoadedElfInfo, SymbolMap } from './types';

// Ends an import that a newer snapshot or symbol import overtook, without any message.
class Overtaken extends Error {}

async function readSymbols(
  file: File,
  strict: boolean,
  check: () => void,
): Promise<{ symbols: SymbolMap; elf: LoadedElfInfo | null }> {
  if (!file.name.toLowerCase().endsWith('.elf'))
    return { symbols: parseSymbolFile(await file.text()), elf: null };
  const bytes = new Uint8Array(await file.arrayBuffer());
  check();
  const load = await loadElfSymbols(bytes, strict);
  check();
  const sha256 = await sha256Hex(bytes);
  const elf: LoadedElfInfo = {
    name: file.name,
    checksum: elfFileChecksum(bytes),
    sha256,
    ...(load.dwarfHandle !== undefined && { dwarfHandle: load.dwarfHandle }),
    ...(load.hasDwarf !== undefined && { hasDwarf: load.hasDwarf }),
    ...(load.architecture !== undefined && { architecture: load.architecture }),
  };
  return { symbols: load.symbols, elf };
}

// Imports a symbol file (ELF, map, nm or JSON) chosen or dropped by the user, or, given
// `stillCurrent`, reloads a watched ELF strictly and hands every failure to the poller. The
// symbols become the loaded ones and name the current snapshot unless the firmware build check
// says it came from another build. True when symbols were loaded.
export async function importSymbolsFile(
  root: WorkbenchRoot,
  file: File,
  stillCurrent?: () => boolean,
): Promise<boolean> {
  const watched = stillCurrent !== undefined;
  if (!watched) root.stopWatching('elf');
  const symbolTicket = root.symbolGeneration.advance();
  const captureTicket = root.captureGeneration.current();
  const remembered = root.session.currentDump;
  const overtaken = () =>
    !root.symbolGeneration.isCurrent(symbolTicket) ||
    !root.captureGeneration.isCurrent(captureTicket) ||
    (watched && !stillCurrent());
  const check = () => {
    if (overtaken()) throw new Overtaken();
  };

  try {
    const { symbols, elf } = await readSymbols(file, watched, check);
    check();
    if (symbols.size === 0) {
      const detail = `No function symbols were found in ${file.name}.`;
      if (watched) throw new Error(detail);
      root.guard.showOperationError(
        'Symbols not loaded',
        detail,
        'Choose an ELF, map or symbol file with supported function symbols. Previous data is retained.',
      );
      return false;
    }
    const appliesTo = (dump: DumpParseResult | null): dump is DumpParseResult =>
      root.session.source !== 'DEMO' &&
      dump !== null &&
      verifyElfBuild(dump, elf).state !== 'mismatch';
    const named = appliesTo(remembered)
      ? await symbolizeSnapshot(remembered, symbols, elf?.dwarfHandle)
      : null;
    check();

    root.setLoadedSymbols(symbols, elf);
    cacheSymbolBundle({
      name: file.name,
      kind: elf ? 'elf' : 'symbols',
      symbols,
      ...(elf && {
        checksum: elf.checksum,
        sha256: elf.sha256,
        hasDwarf: elf.hasDwarf,
        architecture: elf.architecture,
      }),
    });

    const current = root.session.currentDump;
    if (appliesTo(current)) {
      const replacement =
        current === remembered && named ? named : applySymbolsToSnapshot(current, symbols);
      const { salvagedSnapshots, snapshotSymbolInfo } = root.bookkeeping;
      if (salvagedSnapshots.has(current)) salvagedSnapshots.add(replacement);
      snapshotSymbolInfo.set(replacement, { elf, symbolCount: symbols.size });
      root.updateSession((session) => replaceCurrentSnapshot(session, replacement));
    }

    const verdict = verifyElfBuild(remembered, elf).state;
    if (verdict === 'mismatch') {
      root.ui.setStatusMessage(
        `ELF build mismatch: ${file.name}. Symbols were not applied to this run.`,
      );
    } else {
      const dwarf = elf?.hasDwarf ? ' (DWARF source lines active)' : '';
      const identity =
        verdict === 'match'
          ? 'Build checksum matches.'
          : 'Build identity is unverified; future captures require their own symbols.';
      root.ui.setStatusMessage(
        `Loaded ${symbols.size} symbols from ${file.name}${dwarf} for the current run only. ${identity}`,
      );
    }
    return true;
  } catch (failure) {
    // A failure that arrives after a newer import started says nothing about what is shown.
    if (failure instanceof Overtaken || overtaken()) return false;
    if (watched) throw failure;
    root.guard.showOperationError(
      'Symbol import failed',
      `${file.name}: ${errorMessage(failure)}`,
      'Check the symbol file and retry. The last successful capture remains available.',
    );
    return false;
  }
}
