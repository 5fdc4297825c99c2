import type { ReactNode } from 'react';

import type { BadgeTone } from './badgeTone';

import './toneBadge.css';

export interface ToneBadgeProps {
  tone: BadgeTone;
  // The tooltip, when the word stands for a longer explanation.
  title?: string;
  children: ReactNode;
}

// A status word (a budget's state, a comparison's verdict, a build check) tinted by its tone.
export function ToneBadge({ tone, title, children }: ToneBadgeProps) {
  return (
    <span className={`tone-badge tone-badge--${tone}`} title={title}>
      {children}
    </span>
  );
}
