import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { rowWindow, useRowWindow, type RowWindow } from './useRowWindow';

describe('useRowWindow', () => {
  // jsdom lays nothing out: a measured region is 0 px high and counts as unmeasurable.
  it.each([
    ['a region', document.createElement('div')],
    ['no region', null],
  ])('draws no rows before %s is measured, then those of a tall window', (_, region) => {
    const seen: RowWindow[] = [];
    renderHook(() => {
      const window = useRowWindow({ current: region }, 5000, 48);
      seen.push(window);
      return window;
    });
    expect(seen[0]).toEqual({ first: 0, end: 0 });
    expect(seen.at(-1)).toEqual(rowWindow(5000, 48, 0, 0));
    expect(seen.at(-1)?.end).toBeGreaterThan(20);
  });
});
