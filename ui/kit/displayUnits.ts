import type { DisplayUnit } from '../model';

export const displayUnits: readonly DisplayUnit[] = ['cycles', 'us', 'ms'];

// How the unit switch and the snapshot line name each unit.
export const displayUnitNames: ReadonlyMap<DisplayUnit, string> = new Map([
  ['cycles', 'cyc'],
  ['us', 'µs'],
  ['ms', 'ms'],
]);
