// A strict CSV reader for imported analysis results. Quoted fields may hold commas, doubled
// quotes and line breaks; rows whose cells are all blank vanish, so row numbers that callers
// report count only the rows that survive.
export function parseCsv(text: string): string[][] {
  const source = text.startsWith('\uFEFF') ? text.slice(1) : text;
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let inQuotes = false;
  let afterClosingQuote = false;

  const endField = () => {
    row.push(field);
    field = '';
    afterClosingQuote = false;
  };
  const endRow = () => {
    endField();
    if (row.some((cell) => cell.trim() !== '')) rows.push(row);
    row = [];
  };

  for (let i = 0; i < source.length; i++) {
    const ch = source[i];
    if (inQuotes) {
      if (ch !== '"') field += ch;
      else if (source[i + 1] === '"') {
        field += '"';
        i++;
      } else {
        inQuotes = false;
        afterClosingQuote = true;
      }
    } else if (ch === ',') endField();
    else if (ch === '\n' || ch === '\r') {
      endRow();
      if (ch === '\r' && source[i + 1] === '\n') i++;
    } else if (ch === '"' && field === '' && !afterClosingQuote) inQuotes = true;
    else if (afterClosingQuote || ch === '"') throw new Error('Malformed CSV quoting.');
    else field += ch;
  }
  if (inQuotes) throw new Error('Unterminated quoted CSV field.');
  endRow();
  return rows;
}

// Header cells trimmed, each name once; the index of every column by name.
export function headerColumns(header: readonly string[]): Map<string, number> {
  const columns = new Map<string, number>();
  header.forEach((cell, index) => {
    const name = cell.trim();
    if (columns.has(name)) throw new Error('Duplicate CSV columns.');
    columns.set(name, index);
  });
  return columns;
}

// Digits only and exact as a JavaScript number.
export function parseDigits(text: string): number | null {
  if (!/^[0-9]+$/.test(text)) return null;
  const value = Number(text);
  return Number.isSafeInteger(value) ? value : null;
}

export function isSha256Hex(text: string): boolean {
  return /^[0-9a-f]{64}$/.test(text);
}
