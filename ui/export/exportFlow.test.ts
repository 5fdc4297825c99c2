import { describe, expect, it, vi } from 'vitest';
import { parseDumpFallback } from '../model';
import type { DumpParseResult } from '../model';
import { metricRecord, snapshotOf } from '../model/testing/snapshots';
import {
  exportBinarySnapshot,
  exportFromDialog,
  exportQuick,
  type ExportHost,
  type ExportInputs,
} from './exportFlow';
import { reportSourceLabel, staticTimingNote } from './reportContext';

function fakeHost(inputs: Partial<ExportInputs> = {}, answer = true) {
  const writer = vi.fn((_dump: DumpParseResult, hex: string) => `text ${hex}`);
  const host = {
    inputs: () => ({
      dump: snapshotOf([metricRecord()], { sessionId: 0xabcd }),
      salvaged: false,
      hasStream: false,
      streamWarning: null,
      ...inputs,
    }),
    writers: {
      csv: writer,
      json: writer,
      html: writer,
      markdown: writer,
      speedscope: writer,
      perfetto: writer,
    },
    confirm: vi.fn(() => answer),
    setStatusMessage: vi.fn(),
    showOperationError: vi.fn(),
    download: vi.fn(),
  } satisfies ExportHost;
  return host;
}

describe('export flow', () => {
  it.each([
    [
      'quick',
      (h: ExportHost) => exportQuick(h, 'csv'),
      'Load or capture a snapshot before exporting.',
    ],
    [
      'binary',
      exportBinarySnapshot,
      'Load or capture a snapshot before exporting binary telemetry.',
    ],
    [
      'dialog',
      (h: ExportHost) => exportFromDialog(h, 'bin', 'x.bin'),
      'Load or capture a snapshot before exporting.',
    ],
  ])('%s export without a snapshot says so and downloads nothing', (_name, run, text) => {
    const host = fakeHost({ dump: null });
    run(host);
    expect(host.setStatusMessage).toHaveBeenCalledWith(text);
    expect(host.download).not.toHaveBeenCalled();
  });

  it('refuses the trace export without a stream', () => {
    const host = fakeHost();
    exportQuick(host, 'perfetto');
    expect(host.setStatusMessage).toHaveBeenCalledWith(
      'Load a timeline stream before exporting Perfetto.',
    );
  });

  it('quick and dialog text exports use their names, MIME types and texts', () => {
    const host = fakeHost();
    exportQuick(host, 'html');
    exportFromDialog(host, 'markdown', 'notes.md');
    expect(host.download.mock.calls).toEqual([
      ['profiler_abcd_audit_report.html', 'text abcd', 'text/html;charset=utf-8'],
      ['notes.md', 'text abcd', 'text/markdown'],
    ]);
    expect(host.setStatusMessage.mock.calls).toEqual([
      ['Exported html for session abcd.'],
      ['Exported notes.md for session 0xabcd.'],
    ]);
    expect(host.confirm).not.toHaveBeenCalled();
  });

  it('binary exports decode back to the same records, with texts without a full stop', () => {
    const host = fakeHost();
    exportBinarySnapshot(host);
    exportFromDialog(host, 'bin', 'mine.bin');
    const calls = host.download.mock.calls as unknown as [string, Uint8Array, string][];
    const [name, bytes, mime] = calls[0] ?? ['', new Uint8Array(), ''];
    const dialogName = calls[1]?.[0];
    expect([name, mime, dialogName]).toEqual([
      'profiler_capture_abcd.bin',
      'application/octet-stream',
      'mine.bin',
    ]);
    expect(parseDumpFallback(bytes).records[0]).toMatchObject({
      fnAddress: 0x08001000,
      callCount: 10,
      maxCycles: 200,
    });
    expect(host.setStatusMessage.mock.calls).toEqual([
      [`Exported PROF-BIN v5 binary (${bytes.length} bytes with CRC-32 trailer)`],
      [`Exported PROF-BIN v5 binary (${bytes.length} bytes with CRC-32 trailer) as mine.bin`],
    ]);
  });

  // The dialog's name is typed: the file and the status line both take the cleaned base name.
  it.each([
    ['csv', '../up/evil.csv', 'evil.csv', 'Exported evil.csv for session 0xabcd.'],
    [
      'html',
      'a:b?_audit_report.html',
      'a_b__audit_report.html',
      'Exported a_b__audit_report.html for session 0xabcd.',
    ],
    [
      'bin',
      'C:\\tmp\\x.bin',
      'x.bin',
      /^Exported PROF-BIN v5 binary \(\d+ bytes with CRC-32 trailer\) as x\.bin$/,
    ],
  ] as const)(
    'dialog export of %s typed as %j saves and reports %j',
    (id, typed, saved, status) => {
      const host = fakeHost();
      exportFromDialog(host, id, typed);
      expect(host.download.mock.calls[0]?.[0]).toBe(saved);
      expect(host.setStatusMessage.mock.calls[0]?.[0]).toMatch(status);
    },
  );

  it('asks before exporting doubtful data; the stream warning only for the trace export', () => {
    const inputs = {
      dump: snapshotOf([metricRecord()], {}, false),
      hasStream: true,
      streamWarning: 'Timeline integrity: bad.',
    };
    const declined = fakeHost(inputs, false);
    exportQuick(declined, 'csv');
    exportQuick(declined, 'perfetto');
    expect(declined.download).not.toHaveBeenCalled();
    expect(declined.setStatusMessage).not.toHaveBeenCalled();
    const [csvQuestion, traceQuestion] = (declined.confirm.mock.calls as unknown as [string][]).map(
      ([text]) => text,
    );
    expect(csvQuestion).toMatch(
      /\n\nSome export formats do not preserve integrity warnings\. A binary export writes a new CRC\. Review this before sharing the exported data\.\n\nContinue exporting\?$/,
    );
    expect(csvQuestion).not.toContain('Timeline integrity');
    expect(traceQuestion).toContain('\nTimeline integrity: bad.\n\n');
    const accepted = fakeHost(inputs, true);
    exportQuick(accepted, 'perfetto');
    expect(accepted.download).toHaveBeenCalledTimes(1);
  });

  it('a throwing writer shows the error strip and no success text', () => {
    const host = fakeHost();
    host.writers.json.mockImplementation(() => {
      throw new Error('Generated downstream telemetry JSON failed v1 schema validation');
    });
    exportQuick(host, 'json');
    expect(host.download).not.toHaveBeenCalled();
    expect(host.setStatusMessage).not.toHaveBeenCalled();
    expect(host.showOperationError).toHaveBeenCalledWith(
      'Export failed',
      'Generated downstream telemetry JSON failed v1 schema validation',
      'Nothing was saved. Check the snapshot, or choose another export format.',
    );
  });
});

describe('report context texts', () => {
  it.each([
    [
      { fileName: 'w.csv', analysisClockHz: 16_000_000, buildCheckLabel: null, sidecarCheck: null },
      'Report w.csv; analysis clock 16,000,000 Hz.',
    ],
    [
      {
        fileName: 'w.csv',
        analysisClockHz: NaN,
        buildCheckLabel: 'Report ELF matches',
        sidecarCheck: { state: 'mismatch', label: 'Sidecar CSV mismatch' },
      },
      'Report w.csv; analysis clock not set; Report ELF matches; Sidecar CSV mismatch.',
    ],
    [
      {
        fileName: 'r.csv',
        analysisClockHz: 0,
        buildCheckLabel: null,
        sidecarCheck: { state: 'unavailable', label: 'No analysis sidecar' },
      },
      'Report r.csv; analysis clock not set.',
    ],
  ])('static timing note %#', (summary, text) => {
    expect(staticTimingNote(summary)).toBe(text);
  });

  it.each([
    ['DEMO', 'Simulator demo (not real telemetry)'],
    ['HARDWARE', 'HARDWARE'],
  ])('source %s reads %s', (source, label) => {
    expect(reportSourceLabel(source)).toBe(label);
  });
});
