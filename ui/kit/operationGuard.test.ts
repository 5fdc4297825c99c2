import { describe, expect, it } from 'vitest';

import { createOperationGuard, type OperationError } from './operationGuard';

function setup() {
  const ui = {
    status: '',
    error: null as OperationError | null,
    importPending: null as string | null,
    targetPending: null as string | null,
    targetBusy: false,
  };
  const guard = createOperationGuard({
    setStatusMessage: (text) => (ui.status = text),
    setOperationError: (update) => (ui.error = update(ui.error)),
    setImportPending: (text) => (ui.importPending = text),
    setTargetPending: (text) => (ui.targetPending = text),
    setIsTargetBusy: (busy) => (ui.targetBusy = busy),
  });
  return { ui, guard };
}

// A job that waits until the test releases it.
function heldJob() {
  let release: (result: boolean) => void = () => {};
  let fail: (failure: unknown) => void = () => {};
  let started = false;
  const job = () => {
    started = true;
    return new Promise<boolean>((resolve, reject) => {
      release = resolve;
      fail = reject;
    });
  };
  return {
    job,
    release: (r: boolean) => release(r),
    fail: (f: unknown) => fail(f),
    started: () => started,
  };
}

const importRefused = {
  title: 'Import not started',
  detail: 'Another operation is still in progress.',
  guidance: 'Wait for it to finish, then select the file again.',
};
const targetRefused = {
  title: 'Target operation not started',
  detail: 'Another operation is still in progress.',
  guidance: 'Wait for it to finish before issuing another target request.',
};

describe('operation guard', () => {
  it('refuses a second import before it starts and leaves the first running', async () => {
    const { ui, guard } = setup();
    const first = heldJob();
    const firstDone = guard.runImport('Importing snapshot.', first.job);
    const second = heldJob();
    await expect(guard.runImport('Importing timeline.', second.job)).resolves.toBe(false);
    expect(second.started()).toBe(false);
    expect(ui.error).toEqual(importRefused);
    expect(ui.status).toBe('Import not started: Another operation is still in progress.');
    expect(ui.importPending).toBe('Importing snapshot.');

    first.release(true);
    await expect(firstDone).resolves.toBe(true);
    expect(ui.importPending).toBeNull();
    await expect(guard.runImport('Importing timeline.', async () => true)).resolves.toBe(true);
    expect(ui.error).toBeNull();
  });

  it('keeps imports and target operations apart in both directions', async () => {
    const { ui, guard } = setup();
    expect(guard.beginTargetOperation('Capturing target snapshot.')).toBe(true);
    expect(ui).toMatchObject({
      targetBusy: true,
      targetPending: 'Capturing target snapshot.',
    });
    await expect(guard.runImport('Importing snapshot.', async () => true)).resolves.toBe(false);
    expect(ui.error).toEqual(importRefused);
    expect(guard.beginTargetOperation('Querying target status.')).toBe(false);
    expect(ui.error).toEqual(targetRefused);
    guard.endTargetOperation();
    expect(ui).toMatchObject({ targetBusy: false, targetPending: null });

    const held = heldJob();
    const done = guard.runImport('Importing snapshot.', held.job);
    ui.error = null;
    ui.status = 'unchanged';
    expect(guard.beginTargetOperation('Refreshing serial ports.', false)).toBe(false);
    expect(ui).toMatchObject({
      error: null,
      status: 'unchanged',
      targetBusy: false,
    });
    held.release(false);
    await expect(done).resolves.toBe(false);
    expect(guard.isBusy()).toBe(false);
  });

  it('a silent target operation leaves a shown error in place', () => {
    const { ui, guard } = setup();
    guard.showOperationError('Live capture failed', 'x', 'y');
    const shown = ui.error;
    expect(guard.beginTargetOperation('Refreshing serial ports.', false)).toBe(true);
    expect(ui.error).toBe(shown);
  });

  it.each([
    [
      'an error',
      new Error('Dump file is smaller than minimum binary packet size'),
      'Dump file is smaller than minimum binary packet size',
    ],
    [
      'a native error text',
      'Command parse_dump_bytes not found',
      'Command parse_dump_bytes not found',
    ],
    ['a non-error value', 42, '42'],
  ])('reports a job that throws %s as "Import failed"', async (_name, failure, detail) => {
    const { ui, guard } = setup();
    const held = heldJob();
    const done = guard.runImport('Importing snapshot.', held.job);
    held.fail(failure);
    await expect(done).resolves.toBe(false);
    expect(ui.error).toEqual({
      title: 'Import failed',
      detail,
      guidance: 'Check the selected file and try again. No successful import is claimed.',
    });
    expect(ui.status).toBe(`Import failed: ${detail}`);
    expect(ui.importPending).toBeNull();
    expect(guard.isBusy()).toBe(false);
  });

  it('keeps the same error object when the same error is shown again', () => {
    const { ui, guard } = setup();
    guard.showOperationError('Import failed', 'a', 'b');
    const first = ui.error;
    guard.showOperationError('Import failed', 'a', 'b');
    expect(ui.error).toBe(first);
    guard.showOperationError('Import failed', 'a', 'c');
    expect(ui.error).not.toBe(first);
  });
});
