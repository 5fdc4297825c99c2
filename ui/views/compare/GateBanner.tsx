import { CircleCheck, CircleX } from 'lucide-react';

import type { GateBanner as GateBannerTexts } from './regressionGate';

export function GateBanner({ banner }: { banner: GateBannerTexts }) {
  const Icon = banner.passed ? CircleCheck : CircleX;
  return (
    <div
      className={
        banner.passed ? 'gate-banner gate-banner--passed' : 'gate-banner gate-banner--failed'
      }
    >
      <Icon size={18} aria-hidden="true" />
      <p>
        <strong>{banner.heading}</strong> {banner.text}
      </p>
    </div>
  );
}
