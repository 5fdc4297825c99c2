import { isSha256Hex } from './parseCsv';
import type { AnalysisSidecar } from './types';

export function isAnalysisSidecarName(fileName: string): boolean {
  return fileName.toLowerCase().endsWith('.analysis.json');
}

function hashOf(value: unknown, key: string): string {
  const hash = typeof value === 'string' ? value.toLowerCase() : '';
  if (!isSha256Hex(hash)) throw new Error(`Analysis sidecar has an invalid ${key}.`);
  return hash;
}

export function parseAnalysisSidecar(text: string): AnalysisSidecar {
  let value: unknown;
  try {
    value = JSON.parse(text.startsWith('\uFEFF') ? text.slice(1) : text);
  } catch {
    throw new Error('Analysis sidecar is not valid JSON.');
  }
  if (
    typeof value !== 'object' ||
    value === null ||
    Array.isArray(value) ||
    !Object.hasOwn(value, 'analysis_kind') ||
    (value as { analysis_kind: unknown }).analysis_kind !== 'static_timing_estimate'
  ) {
    throw new Error(
      'Not a static timing analysis sidecar (analysis_kind must be "static_timing_estimate").',
    );
  }
  const fields = new Map(Object.entries(value));
  if (fields.get('schema_version') !== 1) {
    throw new Error('Unsupported analysis sidecar schema_version.');
  }
  const clockHz = fields.get('cpu_clock_hz');
  if (typeof clockHz !== 'number' || !Number.isSafeInteger(clockHz) || clockHz <= 0) {
    throw new Error('Analysis sidecar has an invalid cpu_clock_hz.');
  }
  // Checked in this order so the first bad hash is the one named.
  const elfSha256 = hashOf(fields.get('elf_sha256'), 'elf_sha256');
  const csvSha256 = hashOf(fields.get('csv_sha256'), 'csv_sha256');
  const configSha256 = hashOf(fields.get('config_sha256'), 'config_sha256');
  const model = fields.get('model');
  return {
    elfSha256,
    csvSha256,
    configSha256,
    clockHz,
    model: typeof model === 'string' ? model : '',
    includeProfilerHooks: fields.get('include_profiler_hooks') === true,
  };
}
