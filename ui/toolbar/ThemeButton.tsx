import { Moon, Sun } from 'lucide-react';

import type { Theme } from '../kit/theme';

export function ThemeButton(props: { theme: Theme; onToggleTheme: () => void }) {
  const dark = props.theme === 'dark';
  const label = dark ? 'Switch to Light theme' : 'Switch to Dark theme';
  return (
    <button
      type="button"
      className="icon-button"
      aria-label={label}
      title={label}
      onClick={props.onToggleTheme}
    >
      {dark ? <Sun size={16} aria-hidden="true" /> : <Moon size={16} aria-hidden="true" />}
    </button>
  );
}
