export interface PaletteHarness {
  // Builds the workbench's list for a snapshot of `recordCount` synthetic records once, mounts
  // the palette over it, and says how long the build and the first render took (the first render
  // lower-cases the list's texts and ranks it) and how many entries the list has.
  mount(recordCount: number): { buildMs: number; renderMs: number; entries: number };
  // Ranking alone over the mounted entries: milliseconds for `query`, with the shipped ranking
  // or with the baseline that scores, sorts every match and then cuts to 50.
  timeRanking(query: string, baseline: boolean): number;
  // Milliseconds from the next input event in the page to the frame painted after it.
  armTiming(): void;
  timing: Promise<number> | null;
  // Milliseconds to make 100,000 small objects: a yardstick of the machine's speed at the moment.
  timeReference(): number;
}

declare global {
  interface Window {
    paletteHarness: PaletteHarness;
  }
}
