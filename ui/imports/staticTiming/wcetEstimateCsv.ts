import { headerColumns, parseCsv, parseDigits } from './parseCsv';
import type { StaticEstimate } from './types';

// One estimate per function: the columns `function` and `max_cycles`, others ignored.
export function readWcetEstimateCsv(text: string): StaticEstimate[] {
  const [header, ...rows] = parseCsv(text);
  if (!header || rows.length === 0) throw new Error('WCET CSV has no estimates.');
  const columns = headerColumns(header);
  const functionColumn = columns.get('function');
  const cyclesColumn = columns.get('max_cycles');
  if (functionColumn === undefined || cyclesColumn === undefined) {
    throw new Error(
      'Expected pellumax WCET CSV columns: function and max_cycles. Scenario-based results.csv is not supported.',
    );
  }
  const seen = new Set<string>();
  return rows.map((row, index) => {
    const functionName = (row[functionColumn] ?? '').trim();
    const cycles = parseDigits((row[cyclesColumn] ?? '').trim());
    if (row.length !== header.length || functionName === '' || cycles === null) {
      throw new Error(`Invalid WCET estimate on CSV row ${index + 2}.`);
    }
    if (seen.has(functionName)) {
      throw new Error(
        `Duplicate function "${functionName}"; select one analysis context before import.`,
      );
    }
    seen.add(functionName);
    return { functionName, cycles };
  });
}
