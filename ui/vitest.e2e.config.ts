import { defineConfig } from 'vitest/config';

// Browser-mode tests: the built bundle in Debian's Chromium, driven by playwright-core.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/browser/**/*.test.ts'],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll waits for a redraw; on a loaded two-core machine a frame can take seconds.
    expect: { poll: { timeout: 15_000 } },
  },
});
