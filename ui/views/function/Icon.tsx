import type { LucideIcon } from 'lucide-react';

// A small icon inside a line of text or a section title; the text says what it means.
export function Icon({ icon: Shape, size = 12 }: { icon: LucideIcon; size?: number }) {
  return <Shape size={size} className="fn-drawer__icon" aria-hidden="true" />;
}
