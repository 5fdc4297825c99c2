import { defineConfig } from 'vitest/config';

// App end-to-end tests: the real desktop window, driven through WebKitWebDriver. Run under
// xvfb-run (see the Makefile); one window at a time.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/app/**/*.test.ts'],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll waits for a redraw; on a loaded two-core machine a frame can take seconds.
    expect: { poll: { timeout: 15_000 } },
  },
});
