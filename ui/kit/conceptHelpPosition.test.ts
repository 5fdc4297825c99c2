import { describe, expect, it } from 'vitest';

import { conceptHelpPosition, conceptHelpWidth } from './conceptHelpPosition';

describe('help popover position', () => {
  it.each([
    // A button near the right edge: the popover's right edge stays 8 px inside.
    { left: 990, bottom: 100, viewport: 1000, width: 320, at: { left: 672, top: 104 } },
    // A narrow viewport: 75 % of it wide, left edge at most 400 - 300 - 8.
    { left: 250, bottom: 20, viewport: 400, width: 300, at: { left: 92, top: 24 } },
    // Never closer than 8 px to the left edge.
    { left: 2, bottom: 0, viewport: 1000, width: 320, at: { left: 8, top: 4 } },
    { left: 300, bottom: 40, viewport: 1000, width: 320, at: { left: 300, top: 44 } },
  ])('button at $left in a $viewport px viewport', ({ left, bottom, viewport, width, at }) => {
    expect(conceptHelpWidth(viewport)).toBe(width);
    expect(conceptHelpPosition({ left, bottom }, viewport)).toEqual(at);
  });
});
