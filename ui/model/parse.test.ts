import { afterEach, describe, expect, it, vi } from 'vitest';

import { internalsKey, type NativeInternals } from '../platform/internals';
import { parseDump, parseStream } from './parse';
import { buildProf } from './testing/buildProf';
import { slot } from './testing/buildStream';

function installHost(reply: (command: string, args: unknown) => [number, unknown]) {
  const internals: NativeInternals = {
    ipcUrl: 'korvane://localhost/__ipc/',
    token: 't',
    listen: () => {},
    unlisten: () => {},
  };
  (window as unknown as Record<string, unknown>)[internalsKey] = internals;
  const fetch = vi.fn(async (url: string, init: RequestInit) => {
    const [status, value] = reply(
      url.slice(internals.ipcUrl.length),
      JSON.parse(init.body as string),
    );
    return new Response(JSON.stringify(value), { status });
  });
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

afterEach(() => {
  Reflect.deleteProperty(window, internalsKey);
  vi.unstubAllGlobals();
});

describe('parseDump and parseStream in a plain browser', () => {
  it('decode with the front-end decoders', async () => {
    expect((await parseDump(buildProf({ records: [{ fnAddress: 1 }] }))).records).toHaveLength(1);
    const stream = await parseStream(slot({ type: 1, delta: 3 }));
    expect(stream.events[0]?.timestampTicks).toBe(3);
  });

  it('reject with an error carrying the front-end text', async () => {
    await expect(parseDump(new Uint8Array(4))).rejects.toThrow(
      'Dump file is smaller than minimum binary packet size',
    );
  });

  it('pass the salvage and CRC settings on', async () => {
    const cut = buildProf({ records: [{}, {}] }).subarray(0, 60);
    expect((await parseDump(cut, true)).crcValid).toBe(false);
    const badFrame = new Uint8Array([0x53, 0x54, 0x46, 0x52, 0, 0, 0, 0, 1, 0, 0, 0]);
    expect((await parseStream(badFrame, false)).stats.framesValid).toBe(1);
  });
});

describe('parseDump and parseStream in the desktop application', () => {
  it('send the bytes as an array of numbers with the settings', async () => {
    const fetch = installHost((command, args) => [200, { command, args }]);
    expect(await parseDump(new Uint8Array([1, 255]), true)).toEqual({
      command: 'parse_dump_bytes',
      args: { bytes: [1, 255], salvage: true },
    });
    expect(await parseStream(new Uint8Array([7]))).toEqual({
      command: 'parse_stream_bytes',
      args: { bytes: [7], verifyCrc: true },
    });
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it('reject with the native error text unchanged', async () => {
    installHost(() => [500, 'Dump buffer is smaller than minimum binary header prefix']);
    await expect(parseDump(new Uint8Array(4))).rejects.toBe(
      'Dump buffer is smaller than minimum binary header prefix',
    );
  });
});
