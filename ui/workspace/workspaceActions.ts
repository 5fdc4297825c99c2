import { replaceCurrentSnapshot } from '../model/session';
import { errorMessage } from '../platform/errorMessage';
import { applySymbolsToSnapshot } from '../symbols/applySymbols';
import { verifyElfBuild } from '../symbols/buildCheck';
import { findCachedBundleForElf } from '../symbols/symbolCache';
import type { LoadedElfInfo } from '../symbols/types';
import type { WorkbenchRoot } from '../workbench/rootTypes';
import {
  describeWorkspaceElf,
  parseWorkspace,
  serializeWorkspace,
  workspaceMaxBytes,
  type WorkspaceSettings,
} from './workspaceFile';

// What a save reads beyond the root's mirrors.
export interface WorkspaceSaveState {
  wcetAllowanceText: string;
  // The selected port only in the desktop host.
  portName: string;
}

export function saveWorkspace(
  root: WorkbenchRoot,
  state: WorkspaceSaveState,
  download: (fileName: string, content: string, mimeType: string) => void,
): void {
  const allowance = Number(state.wcetAllowanceText);
  const snapshotElf = snapshotElfOf(root);
  const settings: WorkspaceSettings = {
    serial: { portName: state.portName, baudRate: root.link.baudRate },
    displayUnit: root.analysis.displayUnit,
    budgets: root.analysis.budgetOverrides,
    warnPercent: root.analysis.warnPercent,
    wcetAllowance: Number.isSafeInteger(allowance) && allowance >= 0 ? allowance : 0,
    elf: snapshotElf && { name: snapshotElf.name, sha256: snapshotElf.sha256 },
  };
  download('korvane.profproj', serializeWorkspace(settings), 'application/json');
  const port = state.portName ? ` on ${state.portName}` : '';
  root.ui.setStatusMessage(
    `Saved workspace: ${settings.budgets.size} SLA budgets, ${settings.serial.baudRate} baud${port}. Capture data is not included.`,
  );
}

function applySerial(root: WorkbenchRoot, settings: WorkspaceSettings, notes: string[]): void {
  if (root.link.isSerialConnected) {
    notes.push('serial settings kept (disconnect to change them)');
    return;
  }
  root.ui.setBaudRate(settings.serial.baudRate);
  const { portName } = settings.serial;
  if (portName === '') return;
  if (root.link.serialPorts.some((port) => port.name === portName)) {
    root.ui.setSerialPortName(portName);
  } else {
    notes.push(`port ${portName} is not available`);
  }
}

// Symbols of the workspace's firmware from the symbol cache, when nothing named the snapshot yet.
function restoreSymbols(
  root: WorkbenchRoot,
  settings: WorkspaceSettings,
  snapshotElf: LoadedElfInfo | null,
  notes: string[],
): LoadedElfInfo | null {
  if (snapshotElf || !settings.elf?.sha256) return snapshotElf;
  const bundle = findCachedBundleForElf({ name: settings.elf.name, sha256: settings.elf.sha256 });
  if (!bundle) return null;
  const elf: LoadedElfInfo = {
    name: bundle.name,
    checksum: bundle.checksum ?? 0,
    sha256: bundle.sha256,
    ...(bundle.hasDwarf !== undefined && { hasDwarf: bundle.hasDwarf }),
    ...(bundle.architecture !== undefined && { architecture: bundle.architecture }),
  };
  root.setLoadedSymbols(bundle.symbols, elf);
  const current = root.session.currentDump;
  if (
    root.session.source !== 'DEMO' &&
    current &&
    verifyElfBuild(current, elf).state !== 'mismatch'
  ) {
    const named = applySymbolsToSnapshot(current, bundle.symbols);
    const { bookkeeping } = root;
    if (bookkeeping.salvagedSnapshots.has(current)) bookkeeping.salvagedSnapshots.add(named);
    bookkeeping.snapshotSymbolInfo.set(named, { elf, symbolCount: bundle.symbols.size });
    root.updateSession((session) => replaceCurrentSnapshot(session, named));
  }
  notes.push(`Restored ${bundle.symbols.size} cached symbols for ${bundle.name}`);
  return elf;
}

// The ELF that named the current snapshot, if any.
function snapshotElfOf(root: WorkbenchRoot): LoadedElfInfo | null {
  const current = root.session.currentDump;
  return (current && root.bookkeeping.snapshotSymbolInfo.get(current)?.elf) ?? null;
}

// Applies a workspace's settings; a damaged or hostile file changes nothing.
export async function openWorkspaceFile(root: WorkbenchRoot, file: File): Promise<boolean> {
  try {
    if (file.size > workspaceMaxBytes) throw new Error('Workspace file is too large.');
    const settings = parseWorkspace(await file.text());
    const notes: string[] = [];
    applySerial(root, settings, notes);
    root.ui.setDisplayUnit(settings.displayUnit);
    root.ui.setBudgetOverrides(settings.budgets);
    root.ui.setWarnPercent(settings.warnPercent);
    root.ui.setWcetAllowanceText(String(settings.wcetAllowance));
    const elf = restoreSymbols(root, settings, snapshotElfOf(root), notes);
    const elfNote = describeWorkspaceElf(settings.elf, elf);
    if (elfNote) notes.push(elfNote);
    const noted = notes.length > 0 ? `. ${notes.join('; ')}` : '';
    const opened = `Opened workspace ${file.name}: ${settings.budgets.size} SLA budgets, ${settings.serial.baudRate} baud${noted}`;
    // The firmware note is a sentence of its own: its full stop ends the status line.
    root.ui.setStatusMessage(opened.endsWith('.') ? opened : `${opened}.`);
    return true;
  } catch (failure) {
    root.guard.showOperationError(
      'Workspace open failed',
      errorMessage(failure),
      'Check the workspace format and choose it again. No successful workspace load is claimed.',
    );
    return false;
  }
}
