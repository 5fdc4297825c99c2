import type { DumpRecord } from '../model';

// The record the inspector shows and the metrics table marks: the selected record found again
// among the shown records by function address and caller site, since budgets and symbols make
// new record objects; the first record when nothing is selected or the selection is gone.
export function shownRecord(
  records: readonly DumpRecord[],
  selected: DumpRecord | null,
): DumpRecord | null {
  const found =
    selected &&
    records.find(
      (record) =>
        record.fnAddress === selected.fnAddress && record.callerSite === selected.callerSite,
    );
  return found || (records[0] ?? null);
}
