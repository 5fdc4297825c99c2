import { describe, expect, it } from 'vitest';

import type { DumpRecord } from '../model';
import { metricRecord } from '../model/testing/snapshots';
import { applyBudgetOverrides } from '../views/budgets/budgets';
import { shownRecord } from './shownRecord';

const fromMain = metricRecord({ fnAddress: 0x100, callerSite: 0x10, functionName: 'work' });
const fromIsr = metricRecord({ fnAddress: 0x100, callerSite: 0x20, functionName: 'work' });
const idle = metricRecord({ fnAddress: 0x200, callerSite: 0x10, functionName: 'idle' });
const records = [fromMain, fromIsr, idle];

describe('shownRecord', () => {
  it.each<[string, readonly DumpRecord[], DumpRecord | null, DumpRecord | null]>([
    ['the first record when nothing is selected', records, null, fromMain],
    ['the selected record', records, idle, idle],
    ['the record of the selected caller site', records, { ...fromIsr }, fromIsr],
    ['the first record once the selection is gone', [idle, fromMain], fromIsr, idle],
    ['nothing without records', [], fromMain, null],
  ])('shows %s', (_, shown, selected, expected) => {
    expect(shownRecord(shown, selected)).toBe(expected);
  });

  it('follows the selection into the records a budget change makes', () => {
    const budgeted = applyBudgetOverrides(records, new Map([['work', 500]]));
    const shown = shownRecord(budgeted, fromIsr);
    expect(shown).toBe(budgeted[1]);
    expect(shown?.budgetCycles).toBe(500);
  });
});
