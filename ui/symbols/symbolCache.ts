import { normalizeCodeAddress } from './address';
import { sortedSymbolMap } from './symbolMap';
import type { SymbolEntry, SymbolMap } from './types';

// The last few imported symbol sets, kept in local storage so that a later capture or
// workspace is named without importing the ELF again. A convenience only: every failure to
// read or write it is silent, and whatever in it does not fit the format is ignored.
export const symbolCacheKey = 'korvane_symbol_cache_v1';
export const symbolCacheMaxBundles = 4;
// UTF-16 code units of the whole stored text.
export const symbolCacheMaxChars = 2 * 1024 * 1024;

export type SymbolBundleKind = 'elf' | 'symbols';

export interface SymbolBundle {
  readonly key: string;
  readonly name: string;
  readonly kind: SymbolBundleKind;
  // Whole-file CRC-32 of an ELF file.
  readonly checksum?: number;
  readonly sha256: string | null;
  readonly hasDwarf?: boolean;
  readonly architecture?: string;
  // ISO-8601 in UTC with milliseconds.
  readonly savedAt: string;
  readonly symbols: SymbolMap;
}

export interface SymbolBundleInput {
  readonly name: string;
  readonly kind: SymbolBundleKind;
  readonly checksum?: number;
  readonly sha256?: string | null;
  readonly hasDwarf?: boolean;
  readonly architecture?: string;
  readonly symbols: SymbolMap;
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem'>;

const sha256Pattern = /^[0-9a-f]{64}$/i;
const epochText = new Date(0).toISOString();

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function sha256Of(value: unknown): string | null {
  return typeof value === 'string' && sha256Pattern.test(value) ? value.toLowerCase() : null;
}

export function getLocalStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    // A sandboxed page may refuse access to its storage.
    return null;
  }
}

export function symbolBundleKey(
  name: string,
  kind: SymbolBundleKind,
  checksum?: number,
  sha256?: string | null,
): string {
  const sha = sha256Of(sha256);
  if (kind === 'elf' && sha) return `sha256:${sha}`;
  if (kind === 'elf' && typeof checksum === 'number' && checksum >>> 0 !== 0)
    return `crc32:${(checksum >>> 0).toString(16).padStart(8, '0')}`;
  return `name:${name.trim().toLowerCase()}`;
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

// A symbol table from any value: well-formed entries under positive keys only.
export function sanitizeSymbolMap(value: unknown): SymbolMap {
  const symbols = new Map<number, SymbolEntry>();
  const source = value instanceof Map ? Object.fromEntries(value) : value;
  if (!isObject(source)) return symbols;
  for (const [member, raw] of Object.entries(source)) {
    const address = Number(member);
    if (!Number.isFinite(address) || address <= 0) continue;
    const key = normalizeCodeAddress(address);
    if (key === 0 || !isObject(raw)) continue;
    if (typeof raw.name !== 'string' || raw.name.trim() === '') continue;
    const size = raw.size;
    symbols.set(key, {
      name: raw.name,
      ...(nonEmptyText(raw.demangled) && { demangled: raw.demangled }),
      ...(nonEmptyText(raw.source) && { source: raw.source }),
      ...(Number.isSafeInteger(size) && (size as number) >= 1 && { size: size as number }),
    });
  }
  return sortedSymbolMap(symbols);
}

// The stored form of a bundle: members in a fixed order, symbols keyed by decimal address.
function bundleJson(bundle: SymbolBundle): object {
  const symbols: Record<string, SymbolEntry> = Object.create(null) as Record<string, SymbolEntry>;
  for (const [key, entry] of bundle.symbols) {
    symbols[String(key)] = {
      name: entry.name,
      ...(entry.demangled !== undefined && { demangled: entry.demangled }),
      ...(entry.source !== undefined && { source: entry.source }),
      ...(entry.size !== undefined && { size: entry.size }),
    };
  }
  return {
    key: bundle.key,
    name: bundle.name,
    kind: bundle.kind,
    ...(bundle.checksum !== undefined && { checksum: bundle.checksum }),
    sha256: bundle.sha256,
    ...(bundle.hasDwarf !== undefined && { hasDwarf: bundle.hasDwarf }),
    ...(bundle.architecture !== undefined && { architecture: bundle.architecture }),
    savedAt: bundle.savedAt,
    symbols,
  };
}

function readBundle(value: unknown): SymbolBundle | null {
  if (!isObject(value) || typeof value.key !== 'string') return null;
  if (typeof value.name !== 'string' || value.name === '') return null;
  if (value.kind !== 'elf' && value.kind !== 'symbols') return null;
  const symbols = sanitizeSymbolMap(value.symbols);
  if (symbols.size === 0) return null;
  return {
    key: value.key,
    name: value.name,
    kind: value.kind,
    ...(Number.isInteger(value.checksum) && { checksum: (value.checksum as number) >>> 0 }),
    sha256: sha256Of(value.sha256),
    ...(typeof value.hasDwarf === 'boolean' && { hasDwarf: value.hasDwarf }),
    ...(typeof value.architecture === 'string' && { architecture: value.architecture }),
    savedAt: typeof value.savedAt === 'string' ? value.savedAt : epochText,
    symbols,
  };
}

// The cached bundles, oldest first.
export function readSymbolCache(storage: Storage | null): SymbolBundle[] {
  if (!storage) return [];
  try {
    const text = storage.getItem(symbolCacheKey);
    if (text === null || text.length > symbolCacheMaxChars) return [];
    const document: unknown = JSON.parse(text);
    if (!isObject(document) || document.schema_version !== 1) return [];
    if (!Array.isArray(document.bundles)) return [];
    const bundles = document.bundles.map(readBundle).filter((b) => b !== null);
    return bundles.slice(-symbolCacheMaxBundles);
  } catch {
    return [];
  }
}

// Stores the newest bundles that fit, dropping the oldest first while the text is too long or
// the storage refuses it (an exhausted quota); false when none could be stored.
export function writeSymbolCache(storage: Storage | null, list: readonly SymbolBundle[]): boolean {
  if (!storage) return false;
  const bundles = list.slice(-symbolCacheMaxBundles);
  while (bundles.length > 0) {
    const text = JSON.stringify({ schema_version: 1, bundles: bundles.map(bundleJson) });
    if (text.length <= symbolCacheMaxChars) {
      try {
        storage.setItem(symbolCacheKey, text);
        return true;
      } catch {
        // Quota exhausted or storage refused: make room below.
      }
    }
    bundles.shift();
  }
  return false;
}

export function cacheSymbolBundle(input: SymbolBundleInput, now: Date = new Date()): boolean {
  const storage = getLocalStorage();
  if (!storage) return false;
  const symbols = sanitizeSymbolMap(input.symbols);
  const name = input.name.trim();
  if (symbols.size === 0 || name === '') return false;
  const sha256 = sha256Of(input.sha256);
  const checksum = typeof input.checksum === 'number' ? input.checksum >>> 0 : undefined;
  const bundle: SymbolBundle = {
    key: symbolBundleKey(input.name, input.kind, checksum, sha256),
    name,
    kind: input.kind,
    ...(checksum !== undefined && { checksum }),
    sha256,
    ...(input.hasDwarf !== undefined && { hasDwarf: input.hasDwarf }),
    ...(input.architecture !== undefined && { architecture: input.architecture }),
    savedAt: now.toISOString(),
    symbols,
  };
  const list = readSymbolCache(storage).filter((b) => b.key !== bundle.key);
  return writeSymbolCache(storage, [...list, bundle]);
}

// Moves a found bundle to the newest place and writes the list back.
function touch(storage: Storage, list: SymbolBundle[], found: SymbolBundle): SymbolBundle {
  writeSymbolCache(storage, [...list.filter((b) => b !== found), found]);
  return found;
}

export interface CachedElfQuery {
  readonly name: string;
  readonly sha256?: string | null;
  readonly checksum?: number;
}

// An ELF bundle by content when a digest is known (and then by nothing else), else by CRC-32,
// else by name; the newest match wins.
export function findCachedBundleForElf(query?: CachedElfQuery | null): SymbolBundle | null {
  if (!query?.name) return null;
  const storage = getLocalStorage();
  const list = readSymbolCache(storage);
  if (!storage || list.length === 0) return null;
  const sha = sha256Of(query.sha256);
  const crc =
    typeof query.checksum === 'number' && query.checksum >>> 0 !== 0 ? query.checksum >>> 0 : null;
  const wanted = query.name.trim().toLowerCase();
  const matches = (b: SymbolBundle) =>
    sha !== null
      ? b.sha256 === sha
      : crc !== null
        ? b.checksum === crc
        : b.name.toLowerCase() === wanted;
  const found = list.findLast((b) => b.kind === 'elf' && matches(b));
  return found ? touch(storage, list, found) : null;
}

export function findCachedBundleByChecksum(checksum: number): SymbolBundle | null {
  const crc = checksum >>> 0;
  if (crc === 0) return null;
  const storage = getLocalStorage();
  if (!storage) return null;
  const list = readSymbolCache(storage);
  const found = list.findLast((b) => b.kind === 'elf' && b.checksum === crc);
  return found ? touch(storage, list, found) : null;
}
