import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import App from './App';
import { clearHistoryPrompt } from './historyActions';
import {
  newDemoSession,
  newSession,
  setAutoRetain,
  setCurrentSnapshot,
  type SessionState,
} from '../model/session';
import { SnapshotHistoryPanel } from './SnapshotHistoryPanel';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { settle } from './testing/recordingRoot';
import { makeDump, makeStream } from '../model/testing/snapshots';

const noop = () => {};
const handlers = {
  onSelect: noop,
  onRename: noop,
  onRemove: noop,
  onKeep: noop,
  onAutoRetainChanged: noop,
  onClear: noop,
};

function withRuns(count: number): SessionState {
  let state = setAutoRetain(newSession(), true);
  for (let i = 0; i < count; i++) state = setCurrentSnapshot(state, makeDump(), 'HARDWARE');
  return setAutoRetain(state, false);
}

const keepButton = () => screen.getByRole('button', { name: 'Keep current run' });

// Whole-workbench tests render many times; on a loaded machine they need longer than the
// default before counting as hung.
const workbenchTimeout = { timeout: 30_000 };

describe('history panel', () => {
  it.each([
    ['nothing loaded', newSession(), false, true],
    ['a new snapshot shown', setCurrentSnapshot(newSession(), makeDump(), 'FILE'), false, false],
    [
      'the demo',
      newDemoSession({ snapshot: makeDump(), baseline: makeDump(), stream: makeStream() }),
      false,
      true,
    ],
    ['the current snapshot already kept', withRuns(1), false, true],
    ['20 runs kept', setCurrentSnapshot(withRuns(20), makeDump(), 'FILE'), false, true],
    ['19 runs kept', setCurrentSnapshot(withRuns(19), makeDump(), 'FILE'), false, false],
    ['acquisition running', setCurrentSnapshot(newSession(), makeDump(), 'FILE'), true, true],
  ])('offers "Keep current run" with %s', (_name, session, disabled, expected) => {
    render(<SnapshotHistoryPanel session={session} disabled={disabled} {...handlers} />);
    expect(keepButton().hasAttribute('disabled')).toBe(expected);
  });

  it('describes each run and marks the current snapshot and the baseline', () => {
    const session = withRuns(2);
    const broken = makeDump({ crcValid: false, frequency: 0 });
    const runs = session.history.map((run, i) => (i === 0 ? { ...run, dump: broken } : run));
    render(
      <SnapshotHistoryPanel
        session={{ ...session, history: runs, baselineDump: broken }}
        disabled
        {...handlers}
      />,
    );
    expect(screen.getByRole('heading', { name: 'Snapshot History (2/20)' })).toBeVisible();
    const [first, second] = screen.getAllByRole('listitem') as [HTMLElement, HTMLElement];
    expect(first).toHaveTextContent('Run 1 · HARDWARE');
    expect(first).toHaveTextContent('2 records · 0 Hz · CRC FAILED');
    expect(second).toHaveTextContent('2 records · 64,000,000 Hz');
    expect(within(first).getByRole('button', { name: 'Baseline' })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
    expect(within(second).getByRole('button', { name: 'Current' })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
    expect(screen.getByLabelText('Run 2 label')).toBeDisabled();
    expect(screen.getByText(/Stop acquisition before changing history\.$/)).toBeVisible();
  });
});

describe('history in the workbench', workbenchTimeout, () => {
  let host: ReturnType<typeof installFakeNativeHost>;
  beforeEach(() => {
    host = installFakeNativeHost();
    host.scripts.set('serial_list_ports', () => []);
  });
  afterEach(() => {
    host.uninstall();
    vi.restoreAllMocks();
  });

  async function importSnapshot(container: HTMLElement, name: string) {
    host.scripts.set('parse_dump_bytes', () => makeDump());
    const input = container.querySelector('input[type="file"]') as HTMLInputElement;
    fireEvent.change(input, { target: { files: [new File([new Uint8Array(8)], name)] } });
    await act(settle);
  }
  const status = () => screen.getByRole('status');
  const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

  it('keeps, renames, selects, removes and clears runs with their status texts', async () => {
    const { container } = render(<App />);
    await act(settle);
    await importSnapshot(container, 'one.bin');
    click('History');
    click('Keep current run');
    expect(status()).toHaveTextContent('Current run kept in session history.');
    expect(keepButton()).toBeDisabled();

    fireEvent.click(
      screen.getByRole('checkbox', { name: 'Automatically retain new captures and imports' }),
    );
    expect(status()).toHaveTextContent('Automatic history retention enabled for future runs.');
    await importSnapshot(container, 'two.bin');
    click('History');
    expect(screen.getByRole('heading', { name: 'Snapshot History (2/20)' })).toBeVisible();

    fireEvent.change(screen.getByLabelText('Run 1 label'), { target: { value: ' first ' } });
    expect(screen.getByLabelText('Run 1 label')).toHaveValue(' first ');

    const [run1] = screen.getAllByRole('listitem') as [HTMLElement];
    fireEvent.click(within(run1).getByRole('button', { name: 'Use as baseline' }));
    expect(status()).toHaveTextContent('History run 1 selected as baseline.');
    expect(screen.getByRole('button', { name: 'Compare' })).toHaveAttribute('aria-current', 'page');
    expect(screen.getByText(/^Snapshot: two\.bin/)).toBeVisible();

    click('History');
    fireEvent.click(
      within(screen.getAllByRole('listitem')[0] as HTMLElement).getByRole('button', {
        name: 'View',
      }),
    );
    expect(status()).toHaveTextContent('History run 1 selected as current snapshot.');
    expect(screen.getByText(/^Snapshot: first /)).toBeVisible();

    click('History');
    click('Remove run 1 from history');
    expect(status()).toHaveTextContent(
      'Run 1 removed from history. Loaded current and baseline are unchanged.',
    );
    expect(screen.getByText(/^Snapshot: first /)).toBeVisible();

    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    click('Clear history');
    expect(confirm).toHaveBeenCalledWith(clearHistoryPrompt);
    expect(screen.getAllByRole('listitem')).toHaveLength(1);
    confirm.mockReturnValue(true);
    click('Clear history');
    expect(status()).toHaveTextContent(
      'History cleared. Loaded current and baseline are unchanged.',
    );
    expect(screen.getByText('No runs kept yet')).toBeVisible();
  });
});
