import { afterEach, describe, expect, it, vi } from 'vitest';

import { applyTheme, readStoredTheme, themeStorageKey, toggledTheme } from './theme';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('theme', () => {
  it.each([
    ['light', 'light'],
    ['dark', 'dark'],
    ['blue', 'dark'],
    ['Light', 'dark'],
    [null, 'dark'],
  ])('reads the stored entry %s as %s', (stored, expected) => {
    if (stored !== null) localStorage.setItem(themeStorageKey, stored);
    expect(readStoredTheme()).toBe(expected);
  });

  it('starts dark when local storage throws, and applies a theme it cannot store', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(readStoredTheme()).toBe('dark');
    applyTheme('light');
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
  });

  it.each([
    ['dark', 'light'],
    ['light', 'dark'],
    ['sepia', 'dark'],
  ])('toggles %s to %s', (from, to) => {
    expect(toggledTheme(from)).toBe(to);
  });
});
