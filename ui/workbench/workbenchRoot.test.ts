import { describe, expect, it } from 'vitest';

import { recordingRoot } from './testing/recordingRoot';

describe('WorkbenchRootState', () => {
  it('keeps the settings flows read between waits as last set, and renders them', () => {
    const { root, ui } = recordingRoot();
    const overrides = new Map([['work', 500]]);
    const ports = [{ name: '/dev/ttyACM0', label: 'ACM0' }];
    root.ui.setDisplayUnit('us');
    root.ui.setWarnPercent(75);
    root.ui.setBudgetOverrides(overrides);
    root.ui.setSerialPorts(ports);
    expect(root.analysis).toEqual({
      displayUnit: 'us',
      warnPercent: 75,
      budgetOverrides: overrides,
    });
    expect(root.analysis.budgetOverrides).toBe(overrides);
    expect(root.link.serialPorts).toBe(ports);
    expect(ui.budgetOverrides).toBe(overrides);
  });
});
