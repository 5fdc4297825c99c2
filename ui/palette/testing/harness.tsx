// A page that mounts the command palette alone over the list of a large snapshot, for benchmarks
// in Chromium.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';

import '../../kit/app.css';
import { afterNextPaint } from '../../kit/testing/afterNextPaint';
import { syntheticRecords } from '../../model/testing/snapshots';
import { buildPaletteCommands } from '../buildPaletteCommands';
import { CommandPalette } from '../CommandPalette';
import type { PaletteCommand } from '../paletteCommand';
import { rankPaletteCommands } from '../rankPaletteCommands';
import type { PaletteHarness } from './harnessTypes';
import { paletteState, recordingActions } from './paletteFixtures';
import { rankBySorting } from './rankBySorting';

let root: Root | null = null;
let commands: PaletteCommand[] = [];

const harness: PaletteHarness = {
  timing: null,
  mount(recordCount) {
    root?.unmount();
    const records = syntheticRecords(recordCount);
    const start = performance.now();
    commands = buildPaletteCommands(
      paletteState({ records, hasSnapshot: true }),
      recordingActions().actions,
    );
    const buildMs = performance.now() - start;
    root = createRoot(document.getElementById('root') as HTMLElement);
    const renderStart = performance.now();
    flushSync(() => root?.render(<CommandPalette commands={commands} onClose={() => {}} />));
    return { buildMs, renderMs: performance.now() - renderStart, entries: commands.length };
  },
  timeRanking(query, baseline) {
    const start = performance.now();
    const shown = baseline ? rankBySorting(commands, query) : rankPaletteCommands(commands, query);
    return shown.length >= 0 ? performance.now() - start : 0;
  },
  armTiming() {
    harness.timing = new Promise((resolve) => {
      document.addEventListener(
        'input',
        () => {
          const start = performance.now();
          // The palette renders in the event's own task; the clock stops after the next frame.
          setTimeout(() => void afterNextPaint().then(() => resolve(performance.now() - start)));
        },
        { once: true, capture: true },
      );
    });
  },
  timeReference() {
    const start = performance.now();
    const made = Array.from({ length: 100_000 }, (_, i) => ({ i, name: `n${i}`, children: [] }));
    return made.length > 0 ? performance.now() - start : 0;
  },
};

window.paletteHarness = harness;
