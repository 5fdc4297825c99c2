import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  Channel,
  hasNativeHost,
  invoke,
  invokeBytes,
  invokeRaw,
  invokeTables,
  onWarmUpSample,
} from '.';
import { internalsKey, type NativeInternals } from './internals';

type Listener = (message: unknown) => void;

function installHost() {
  const listeners = new Map<number, Listener>();
  const internals: NativeInternals = {
    ipcUrl: 'korvane://localhost/__ipc/',
    token: 't0k',
    listen: (id, fn) => listeners.set(id, fn),
    unlisten: (id) => listeners.delete(id),
  };
  (window as unknown as Record<string, unknown>)[internalsKey] = internals;
  return listeners;
}

function reply(status: number, body: string) {
  return vi.fn(async () => new Response(body, { status }));
}

afterEach(() => {
  Reflect.deleteProperty(window, internalsKey);
  vi.unstubAllGlobals();
});

describe('without the desktop host', () => {
  it('has no native host and refuses commands with a clear text', async () => {
    expect(hasNativeHost()).toBe(false);
    await expect(invoke('parse_dump_bytes', {})).rejects.toBe(
      'Command parse_dump_bytes needs the desktop application',
    );
  });

  it('gets no start-up sample', () => {
    const use = vi.fn();
    onWarmUpSample(use)();
    expect(use).not.toHaveBeenCalled();
  });
});

describe('inside the desktop host', () => {
  let listeners: Map<number, Listener>;
  beforeEach(() => {
    listeners = installHost();
  });

  it('posts JSON arguments with the token and resolves with the value', async () => {
    const fetch = reply(200, '{"records":[]}');
    vi.stubGlobal('fetch', fetch);
    expect(hasNativeHost()).toBe(true);
    await expect(invoke('parse_dump_bytes', { bytes: [1, 2], salvage: false })).resolves.toEqual({
      records: [],
    });
    const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('korvane://localhost/__ipc/parse_dump_bytes');
    expect(init.body).toBe('{"bytes":[1,2],"salvage":false}');
    expect(init.headers).toEqual({
      'Content-Type': 'application/json',
      'X-Korvane-Token': 't0k',
      'X-Korvane-Reply-Channel': expect.stringMatching(/^\d+$/),
    });
  });

  it.each([
    ['a value', 200, 'resolves'],
    ['an error text', 400, 'rejects'],
  ] as const)('takes %s sent on the reply channel', async (_name, status, outcome) => {
    const value = status === 200 ? [7, 8, 9] : 'Serial capture exceeds 4 MiB';
    vi.stubGlobal(
      'fetch',
      vi.fn(async (_url: string, init: RequestInit) => {
        const id = Number((init.headers as Record<string, string>)['X-Korvane-Reply-Channel']);
        listeners.get(id)?.(value);
        return new Response('', { status, headers: { 'X-Korvane-Reply': 'channel' } });
      }),
    );
    await expect(invoke('serial_capture'))[outcome].toEqual(value);
    expect(listeners.size).toBe(0);
  });

  it.each([
    ['an error text', 400, '"Command nope not found"', 'Command nope not found'],
    ['a reply that is not JSON', 403, 'refused', 'refused'],
  ])('rejects with %s', async (_name, status, body, expected) => {
    vi.stubGlobal('fetch', reply(status, body));
    await expect(invoke('nope')).rejects.toBe(expected);
  });

  it('rejects with a text when the bridge cannot be reached', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => Promise.reject(new TypeError('Load failed'))),
    );
    await expect(invoke('serial_list_ports')).rejects.toBe(
      'Command serial_list_ports could not reach the native core: TypeError: Load failed',
    );
  });

  it('names channels in the arguments and routes their messages during the call only', async () => {
    const received: unknown[] = [];
    const progress = new Channel<{ received: number }>((m) => received.push(m));
    let sentBody = '';
    vi.stubGlobal(
      'fetch',
      vi.fn(async (_url: string, init: RequestInit) => {
        sentBody = init.body as string;
        listeners.get(progress.id)?.({ received: 1 });
        listeners.get(progress.id)?.({ received: 2 });
        return new Response('[1,2]', { status: 200 });
      }),
    );
    await invoke('serial_capture', { timeoutMs: 2000, progress });
    expect(JSON.parse(sentBody)).toEqual({
      timeoutMs: 2000,
      progress: `__CHANNEL__:${progress.id}`,
    });
    expect(received).toEqual([{ received: 1 }, { received: 2 }]);
    expect(listeners.has(progress.id)).toBe(false);
    expect(new Channel().id).toBeGreaterThan(progress.id);
  });

  it('sends Uint8Array arguments as raw bytes after the JSON text, named in order', async () => {
    const fetch = reply(200, '[]');
    vi.stubGlobal('fetch', fetch);
    const head = new Uint8Array([0, 255]);
    await invoke('join_byte_arrays', { head, tail: new Uint8Array([]), list: [1], more: head });
    const init = (fetch.mock.calls[0] as unknown as [string, RequestInit])[1];
    const json = '{"head":"__BYTES__:0","tail":"__BYTES__:1","list":[1],"more":"__BYTES__:2"}';
    expect(init.body).toEqual(new Uint8Array([...new TextEncoder().encode(json), 0, 255, 0, 255]));
    expect(init.headers).toMatchObject({
      'Content-Type': 'application/json',
      'X-Korvane-Bytes': '2,0,2',
    });
  });

  it.each([
    ['in the response as JSON numbers', [7, 8, 9], false],
    ['in the response as base64', 'BwgJ', false],
    ['on the reply channel as base64', 'BwgJ', true],
  ])('asks for a byte result and takes it %s', async (_name, value, onChannel) => {
    const fetch = vi.fn(async (_url: string, init: RequestInit) => {
      const headers = init.headers as Record<string, string>;
      if (!onChannel) return new Response(JSON.stringify(value), { status: 200 });
      listeners.get(Number(headers['X-Korvane-Reply-Channel']))?.(value);
      return new Response('', { status: 200, headers: { 'X-Korvane-Reply': 'channel' } });
    });
    vi.stubGlobal('fetch', fetch);
    const bytes = await invokeBytes('tcp_capture', { timeoutMs: 100 });
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect(Array.from(bytes)).toEqual([7, 8, 9]);
    const init = (fetch.mock.calls[0] as unknown as [string, RequestInit])[1];
    expect(init.headers).toMatchObject({ 'X-Korvane-Reply-Form': 'bytes' });
  });

  it('asks for tables and rebuilds them, leaving a failure text as it is', async () => {
    const table = { __table__: 1, count: 1, columns: [{ key: 'id', kind: 'u32' }], strings: [] };
    const fetch = vi
      .fn()
      .mockResolvedValueOnce(
        new Response(JSON.stringify({ records: { ...table, data: 'BwAAAA==' } }), { status: 200 }),
      )
      .mockResolvedValueOnce(new Response('"Truncated PROF header"', { status: 400 }));
    vi.stubGlobal('fetch', fetch);
    await expect(invokeTables('parse_dump_bytes', {})).resolves.toEqual({ records: [{ id: 7 }] });
    const init = (fetch.mock.calls[0] as unknown as [string, RequestInit])[1];
    expect(init.headers).toMatchObject({ 'X-Korvane-Reply-Form': 'table' });
    await expect(invokeTables('parse_dump_bytes', {})).rejects.toBe('Truncated PROF header');
  });

  it('sends raw bytes, reading a Blob into memory first', async () => {
    const fetch = reply(200, '{"handle":1}');
    vi.stubGlobal('fetch', fetch);
    await invokeRaw('dwarf_load_elf', new Blob([new Uint8Array([0x7f, 0x45])]));
    const init = (fetch.mock.calls[0] as unknown as [string, RequestInit])[1];
    expect(init.body).toBeInstanceOf(ArrayBuffer);
    expect(new Uint8Array(init.body as ArrayBuffer)).toEqual(new Uint8Array([0x7f, 0x45]));
    expect(init.headers).toMatchObject({ 'Content-Type': 'application/octet-stream' });
  });
});

describe('the start-up sample', () => {
  const sample = { header: { version: 5 }, records: [{ fnAddress: 1 }], crcValid: true };

  it('is taken once from its channel and handed over as a decode call would give it', async () => {
    const listeners = installHost();
    const use = vi.fn();
    onWarmUpSample(use);
    listeners.get(0)?.(sample);
    expect(listeners.has(0)).toBe(false);
    await vi.waitFor(() => expect(use).toHaveBeenCalledWith(sample));
  });

  it('is dropped when the page stopped waiting for it', async () => {
    const listeners = installHost();
    const use = vi.fn();
    const stop = onWarmUpSample(use);
    const deliver = listeners.get(0);
    stop();
    expect(listeners.has(0)).toBe(false);
    deliver?.(sample);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(use).not.toHaveBeenCalled();
  });
});
