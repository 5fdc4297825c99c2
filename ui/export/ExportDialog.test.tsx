import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ExportDialog, type ExportDialogProps } from './ExportDialog';
import {
  dialogExportFileName,
  exportFormat,
  quickExportFileName,
  sessionHex,
} from './exportFormats';

describe('export file names', () => {
  const csv = exportFormat('csv');
  it.each([
    ['run.csv', 'run.csv'],
    ['run', 'run.csv'],
    ['run.CSV', 'run.CSV.csv'],
    ['   ', 'profiler_abcd.csv'],
    ['  run  ', 'run.csv'],
  ])('%j becomes %j', (typed, expected) => {
    expect(dialogExportFileName(typed, csv, 'abcd')).toBe(expected);
  });

  it.each([
    [0x0000abcd, 'abcd'],
    [0, '0'],
    [null, '0'],
    [0xffffffff, 'ffffffff'],
  ])('session %s is %s', (id, hex) => {
    expect(sessionHex(id)).toBe(hex);
  });

  it.each([
    ['bin', 'profiler_capture_abcd.bin'],
    ['html', 'profiler_abcd_audit_report.html'],
    ['perfetto', 'profiler_abcd.perfetto.json'],
  ] as const)('quick %s is %s', (id, name) => {
    expect(quickExportFileName(id, 'abcd')).toBe(name);
  });
});

function renderDialog(overrides: Partial<ExportDialogProps> = {}) {
  const props: ExportDialogProps = {
    isOpen: true,
    onClose: vi.fn(),
    hasDump: true,
    hasStream: false,
    sessionIdHex: 'abcd',
    onExport: vi.fn(),
    ...overrides,
  };
  const view = render(<ExportDialog {...props} />);
  return { props, view };
}

describe('ExportDialog', () => {
  it('without a snapshot disables every format and the export button', () => {
    renderDialog({ hasDump: false, sessionIdHex: '0' });
    expect(screen.getByRole('alert').textContent).toBe(
      'No capture loaded. Capture or import a snapshot before exporting.',
    );
    expect(
      screen.getAllByRole('radio').every((radio) => (radio as HTMLInputElement).disabled),
    ).toBe(true);
    expect(
      (screen.getByRole('button', { name: 'Export .bin' }) as HTMLButtonElement).disabled,
    ).toBe(true);
  });

  it('without a stream disables only the trace export, with its note and tooltip', () => {
    renderDialog();
    const disabled = screen
      .getAllByRole('radio')
      .filter((radio) => (radio as HTMLInputElement).disabled);
    expect(disabled.map((radio) => (radio as HTMLInputElement).value)).toEqual(['perfetto']);
    const entry = disabled[0]?.closest('label');
    expect(entry?.title).toBe('Requires an RTOS stream (.stream / .stfr)');
    expect(entry?.textContent).toContain('Requires active timeline stream');
  });

  it('exports the chosen format under the typed name and closes', () => {
    const { props } = renderDialog();
    fireEvent.click(screen.getByRole('radio', { name: /Function Metrics CSV/ }));
    fireEvent.change(screen.getByLabelText(/File Name/), { target: { value: 'nightly' } });
    fireEvent.click(screen.getByRole('button', { name: 'Export .csv' }));
    expect(props.onExport).toHaveBeenCalledWith('csv', 'nightly.csv');
    expect(props.onClose).toHaveBeenCalled();
  });

  it('keeps the format but restarts the name at each opening; the backdrop closes, the dialog does not', () => {
    const { props, view } = renderDialog();
    fireEvent.click(screen.getByRole('radio', { name: /Executive Summary Markdown/ }));
    fireEvent.change(screen.getByLabelText(/File Name/), { target: { value: 'typed' } });
    view.rerender(<ExportDialog {...props} isOpen={false} />);
    view.rerender(<ExportDialog {...props} isOpen sessionIdHex="ef" />);
    expect((screen.getByLabelText(/File Name/) as HTMLInputElement).value).toBe('profiler_ef');
    expect(
      (screen.getByRole('radio', { name: /Executive Summary Markdown/ }) as HTMLInputElement)
        .checked,
    ).toBe(true);
    fireEvent.click(screen.getByRole('dialog'));
    expect(props.onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('dialog').parentElement as HTMLElement);
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });
});
