// Which import a dropped file goes to, decided by its name alone. The rows are tested in order
// and the first match wins: "build.analysis.json" is static timing data, not a symbol list, and
// a dropped ".bin" is always a snapshot although the timeline chooser accepts ".bin" too.

export type DropImportKind = 'staticAnalysis' | 'snapshot' | 'symbols' | 'workspace' | 'stream';

interface DropRoute {
  readonly kind: DropImportKind;
  readonly endings: readonly string[];
  // The file's entry in the drop summary.
  readonly summary: (name: string) => string;
}

export const dropRoutes: readonly DropRoute[] = [
  {
    kind: 'staticAnalysis',
    endings: ['.csv', '.analysis.json'],
    summary: (name) => `Static estimates (${name})`,
  },
  { kind: 'snapshot', endings: ['.bin', '.dump'], summary: (name) => `Snapshot (${name})` },
  {
    kind: 'symbols',
    endings: ['.elf', '.map', '.sym', '.txt', '.json'],
    summary: (name) => `Symbols (${name})`,
  },
  { kind: 'workspace', endings: ['.profproj'], summary: (name) => `Workspace (${name})` },
  { kind: 'stream', endings: ['.stream', '.stfr'], summary: (name) => `Stream (${name})` },
];

// The route of a file name, or null when no import takes it.
export function dropRouteFor(fileName: string): DropRoute | null {
  const name = fileName.toLowerCase();
  return dropRoutes.find((route) => route.endings.some((end) => name.endsWith(end))) ?? null;
}
