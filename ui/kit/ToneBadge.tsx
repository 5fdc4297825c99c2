import type { ReactNode } from 'react';

import type { BadgeTone } from './badgeTone';

import './toneBadge.css';

// A status word in a table cell (a budget's state, a comparison's verdict) tinted by its tone.
export function ToneBadge({ tone, children }: { tone: BadgeTone; children: ReactNode }) {
  return <span className={`tone-badge tone-badge--${tone}`}>{children}</span>;
}
