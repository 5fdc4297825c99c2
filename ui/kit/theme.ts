export type Theme = 'dark' | 'light';

export const themeStorageKey = 'profiler_theme';

// Local storage may be missing or throw (private modes, sandboxed frames): both mean "dark".
export function readStoredTheme(): Theme {
  try {
    const stored = globalThis.localStorage?.getItem(themeStorageKey);
    return stored === 'light' || stored === 'dark' ? stored : 'dark';
  } catch {
    return 'dark';
  }
}

export function applyTheme(theme: Theme): void {
  document.documentElement.setAttribute('data-theme', theme);
  try {
    globalThis.localStorage?.setItem(themeStorageKey, theme);
  } catch {
    // A theme that cannot be remembered still applies to this page.
  }
}

export function toggledTheme(theme: string): Theme {
  return theme === 'dark' ? 'light' : 'dark';
}
