// Cell rules shared by the text exports. Names and paths in a snapshot come from the firmware
// and the user's files: every writer passes them through the cell function of its format.

// "0x" and eight lower-case digits of the unsigned 32-bit value.
export function hex32(value: number): string {
  return `0x${(value >>> 0).toString(16).padStart(8, '0')}`;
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
