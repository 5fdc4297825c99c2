import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  fileDragHandlers,
  importDroppedFiles,
  workbenchDropImports,
  type DropImports,
} from './fileDrop';
import { installFakeNativeHost } from '../platform/testing/fakeNativeHost';
import { recordingRoot } from '../workbench/testing/recordingRoot';
import { makeDump, makeStream } from '../model/testing/snapshots';

let host: ReturnType<typeof installFakeNativeHost>;
beforeEach(() => {
  host = installFakeNativeHost();
});
afterEach(() => host.uninstall());

const file = (name: string) => new File([new Uint8Array(40)], name);

// Imports that record the order of calls and succeed unless the name says "fail".
function recordingImports() {
  const order: string[] = [];
  const run = (kind: string) =>
    vi.fn(async (f: File) => {
      order.push(`${kind}:${f.name}`);
      return !f.name.includes('fail');
    });
  const imports: DropImports = {
    staticAnalysis: run('static'),
    snapshot: run('snapshot'),
    symbols: run('symbols'),
    workspace: run('workspace'),
    stream: run('stream'),
  };
  return { order, imports };
}

describe('dropped files', () => {
  it('import in their order and report every entry', async () => {
    const { root, ui } = recordingRoot();
    const { order, imports } = recordingImports();
    const names = ['a.bin', 'b.elf', 'trace.STFR', 'w.csv'];
    await expect(importDroppedFiles(root, names.map(file), imports)).resolves.toBe(true);
    expect(order).toEqual(['snapshot:a.bin', 'symbols:b.elf', 'stream:trace.STFR', 'static:w.csv']);
    expect(ui.status).toBe(
      'Drag & Drop complete: Loaded Snapshot (a.bin) + Symbols (b.elf) + Stream (trace.STFR) + Static estimates (w.csv)',
    );
    expect(ui.importPending).toBeNull();
  });

  it.each([
    [['one.profproj'], 'workspace status'],
    [
      ['one.profproj', 'a.bin'],
      'Drag & Drop complete: Loaded Workspace (one.profproj) + Snapshot (a.bin)',
    ],
  ])('leave a lone workspace its own status (%j)', async (names, status) => {
    const { root, ui } = recordingRoot();
    const { imports } = recordingImports();
    ui.status = 'workspace status';
    await importDroppedFiles(root, names.map(file), imports);
    expect(ui.status).toBe(status);
  });

  it('stop at an unsupported name; the files before it stay imported', async () => {
    const { root, ui } = recordingRoot();
    const { order, imports } = recordingImports();
    const result = importDroppedFiles(root, ['a.bin', 'notes.docx', 'c.stream'].map(file), imports);
    await expect(result).resolves.toBe(false);
    expect(order).toEqual(['snapshot:a.bin']);
    expect(ui.error).toEqual({
      title: 'File not imported',
      detail: 'Unsupported file type: notes.docx.',
      guidance:
        'Use Open to select a snapshot, timeline, symbols, report or workspace in a supported format.',
    });
    expect(ui.status).toBe('File not imported: Unsupported file type: notes.docx.');
  });

  it('stop at a failed import without a summary', async () => {
    const { root, ui } = recordingRoot();
    const { order, imports } = recordingImports();
    await importDroppedFiles(root, ['fail.bin', 'b.elf'].map(file), imports);
    expect(order).toEqual(['snapshot:fail.bin']);
    expect(ui.status).toBe('');
  });

  it.each([
    ['fw.elf', 'fw.elf: Symbol files cannot be imported in this build.'],
    ['wcet.csv', 'wcet.csv: Static timing data cannot be imported in this build.'],
    ['bench.profproj', 'bench.profproj: Workspace files cannot be imported in this build.'],
  ])('stop with a clear error at %s while its import is not available', async (name, detail) => {
    const { root, ui } = recordingRoot();
    const imports = { snapshot: vi.fn(async () => true) };
    await expect(
      importDroppedFiles(root, [file('a.bin'), file(name), file('b.bin')], imports),
    ).resolves.toBe(false);
    expect(imports.snapshot).toHaveBeenCalledTimes(1);
    expect(ui.error).toMatchObject({ title: 'File not imported', detail });
  });

  it('are refused while another operation runs', async () => {
    const { root, ui } = recordingRoot();
    const { order, imports } = recordingImports();
    root.guard.beginTargetOperation('Capturing target snapshot.');
    await expect(importDroppedFiles(root, [file('a.bin')], imports)).resolves.toBe(false);
    expect(order).toEqual([]);
    expect(ui.error?.title).toBe('Import not started');
  });

  it('reach the workbench imports: a snapshot, then a stream, through the decoders', async () => {
    const { root, ui } = recordingRoot();
    const dump = makeDump({ records: 1 });
    host.scripts.set('parse_dump_bytes', () => dump);
    host.scripts.set('parse_stream_bytes', () => makeStream());
    const files = [file('a.bin'), file('t.stream')];
    await expect(importDroppedFiles(root, files, workbenchDropImports(root))).resolves.toBe(true);
    expect(root.session.currentDump).toEqual(dump);
    expect(root.session.streamData).toEqual(makeStream());
    expect(ui.status).toBe('Drag & Drop complete: Loaded Snapshot (a.bin) + Stream (t.stream)');
  });
});

describe('dropped static timing files', () => {
  const text = (name: string, content: string) => new File([content], name);

  it('reach the static timing import; a failing one keeps the earlier estimates', async () => {
    const { root, ui } = recordingRoot();
    const imports = workbenchDropImports(root);
    await expect(
      importDroppedFiles(root, [text('wcet.CSV', 'function,max_cycles\nf,10\n')], imports),
    ).resolves.toBe(true);
    expect(ui.staticAnalysis).toMatchObject({
      name: 'wcet.CSV',
      estimates: [{ functionName: 'f', cycles: 10 }],
    });
    expect(ui.activeView).toBe('wcet');
    expect(ui.status).toBe('Drag & Drop complete: Loaded Static estimates (wcet.CSV)');
    const kept = ui.staticAnalysis;
    await expect(
      importDroppedFiles(root, [text('bad.csv', 'function,max_cycles\nf,-1\n')], imports),
    ).resolves.toBe(false);
    expect(ui.staticAnalysis).toBe(kept);
    expect(ui.error).toMatchObject({
      title: 'Static analysis import failed',
      detail: 'Invalid WCET estimate on CSV row 2.',
    });
  });
});

describe('the drag handlers', () => {
  function setUp() {
    document.body.innerHTML =
      '<div id="root-el"><section><p id="child">x</p></section></div><p id="outside"></p>';
    const rootElement = document.getElementById('root-el') as HTMLElement;
    const dragging = vi.fn();
    const drop = vi.fn();
    const handlers = fileDragHandlers(dragging, drop);
    const event = (relatedTarget: EventTarget | null, files: File[] = []) => ({
      currentTarget: rootElement,
      relatedTarget,
      dataTransfer: { files, dropEffect: 'none' } as unknown as DataTransfer,
      preventDefault: vi.fn(),
      stopPropagation: vi.fn(),
    });
    return { handlers, dragging, drop, event };
  }

  it('show the overlay on drag over and claim the event', () => {
    const { handlers, dragging, event } = setUp();
    const over = event(null);
    handlers.handleDragOver(over);
    expect(dragging).toHaveBeenLastCalledWith(true);
    expect(over.preventDefault).toHaveBeenCalled();
    expect(over.stopPropagation).toHaveBeenCalled();
    expect(over.dataTransfer.dropEffect).toBe('copy');
  });

  it.each([
    ['onto a child element', '#child', false],
    ['onto the root element itself', '#root-el', false],
    ['outside the root element', '#outside', true],
    ['out of the window', null, true],
  ])('hide the overlay only when the pointer leaves the root (%s)', (_name, selector, hides) => {
    const { handlers, dragging, event } = setUp();
    handlers.handleDragLeave(event(selector ? document.querySelector(selector) : null));
    expect(dragging).toHaveBeenCalledTimes(hides ? 1 : 0);
    if (hides) expect(dragging).toHaveBeenLastCalledWith(false);
  });

  it('hide the overlay on drop and pass the files on in order, or nothing without files', () => {
    const { handlers, dragging, drop, event } = setUp();
    const files = [file('a.bin'), file('b.elf')];
    handlers.handleDrop(event(null, files));
    expect(dragging).toHaveBeenLastCalledWith(false);
    expect(drop).toHaveBeenCalledWith(files);
    handlers.handleDrop(event(null, []));
    expect(drop).toHaveBeenCalledTimes(1);
  });
});
