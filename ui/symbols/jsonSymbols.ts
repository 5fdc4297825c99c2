import { normalizeCodeAddress } from './address';
import { sortedSymbolMap } from './symbolMap';
import type { SymbolEntry, SymbolMap } from './types';

type JsonObject = { readonly [key: string]: unknown };

function isObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// The key of digits in base 16 or 10 of any length: their low 32 bits, exactly.
function digitsKey(digits: string, hex: boolean): number {
  return normalizeCodeAddress(Number(BigInt(hex ? `0x${digits}` : digits) & 0xffffffffn));
}

// The leading number of a text in base 16 or 10, after an optional "0x" prefix in base 16;
// null when no digit follows.
function leadingNumberKey(text: string, hex: boolean): number | null {
  const digits = hex ? text.replace(/^0[xX]/, '').match(/^[0-9A-Fa-f]+/) : text.match(/^[0-9]+/);
  return digits ? digitsKey(digits[0], hex) : null;
}

// "0x1f4", "1F4", "0x1f4 (main)": an address text is hexadecimal.
const addressTextKey = (text: string) => leadingNumberKey(text, true);

// A member name is hexadecimal after "0x", else decimal ("08000000" is a decimal number).
const memberKey = (name: string) => leadingNumberKey(name, /^0[xX]/.test(name));

function textOf(value: unknown): string | undefined {
  return value === undefined || value === null ? undefined : String(value);
}

function entry(name: string, source: unknown): SymbolEntry {
  const text = textOf(source);
  return text ? { name, source: text } : { name };
}

// Reads a JSON symbol list: an array of {address, name | symbol, source} objects, an object of
// address to name (or to {name, source}), or either under a top-level "symbols" member.
// Throws on a JSON syntax error.
export function parseJsonSymbols(text: string): SymbolMap {
  const value: unknown = JSON.parse(text);
  const symbols = new Map<number, SymbolEntry>();
  if (typeof value !== 'object' || value === null) return symbols;
  const list = isObject(value) && value.symbols != null ? value.symbols : value;

  if (Array.isArray(list)) {
    for (const element of list) {
      if (!isObject(element)) continue;
      const address = element.address;
      const key =
        typeof address === 'string'
          ? addressTextKey(address)
          : typeof address === 'number' && Number.isFinite(address)
            ? normalizeCodeAddress(address)
            : null;
      const name = textOf(element.name ?? element.symbol);
      if (key === null || !name) continue;
      symbols.set(key, entry(name, element.source));
    }
  } else if (isObject(list)) {
    for (const [member, target] of Object.entries(list)) {
      const key = memberKey(member);
      if (key === null) continue;
      if (typeof target === 'string') symbols.set(key, { name: target });
      else if (isObject(target) && target.name != null)
        symbols.set(key, entry(String(target.name), target.source));
    }
  }
  return sortedSymbolMap(symbols);
}
