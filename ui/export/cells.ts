// Cell rules shared by the text exports. Names and paths in a snapshot come from the firmware
// and the user's files: every writer passes them through the cell function of its format.

// Two hex digits per byte value, looked up: the writers print two addresses per record, and
// radix conversion and case mapping are calls into the engine's runtime.
const lowerHexBytes = Array.from({ length: 256 }, (_, b) => b.toString(16).padStart(2, '0'));
const upperHexBytes = lowerHexBytes.map((digits) => digits.toUpperCase());

function hexDigits32(value: number, bytes: readonly string[]): string {
  const u = value >>> 0;
  return `${bytes[u >>> 24]}${bytes[(u >>> 16) & 0xff]}${bytes[(u >>> 8) & 0xff]}${bytes[u & 0xff]}`;
}

// "0x" and eight lower-case digits of the unsigned 32-bit value.
export function hex32(value: number): string {
  return `0x${hexDigits32(value, lowerHexBytes)}`;
}

// "0x" and eight upper-case digits.
export function hex32Upper(value: number): string {
  return `0x${hexDigits32(value, upperHexBytes)}`;
}

// Spreadsheets run a cell that starts with one of these as a formula.
export const csvFormulaPattern = /^[=+\-@\t\r]/;

export function csvCell(value: string | number): string {
  let text = String(value);
  if (typeof value === 'string' && csvFormulaPattern.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

export function markdownCell(text: string): string {
  return text.replaceAll('|', '\\|').replace(/[\r\n]+/g, ' ');
}

const enUsGrouping = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

// A whole number with en-US thousands separators, as `enUsGrouping` writes it. The reports write
// several per row and Intl formatting dominated them, so safe integers are grouped here; every
// other value (fractions, -0, non-finite, beyond 2^53) goes to Intl.
export function enUsWhole(value: number): string {
  if (!Number.isSafeInteger(value) || Object.is(value, -0)) return enUsGrouping.format(value);
  const digits = String(value < 0 ? -value : value);
  let text = digits.slice(0, ((digits.length - 1) % 3) + 1);
  for (let at = text.length; at < digits.length; at += 3) text += `,${digits.slice(at, at + 3)}`;
  return value < 0 ? `-${text}` : text;
}
