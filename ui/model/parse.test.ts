import { afterEach, describe, expect, it } from 'vitest';

import { installFakeNativeHost, type FakeNativeHost } from '../platform/testing/fakeNativeHost';
import { parseDump, parseStream } from './parse';
import { buildProf } from './testing/buildProf';
import { slot } from './testing/buildStream';

let host: FakeNativeHost | null = null;

afterEach(() => {
  host?.uninstall();
  host = null;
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
  it('send the bytes with the settings', async () => {
    host = installFakeNativeHost();
    host.scripts.set('parse_dump_bytes', (args) => args);
    host.scripts.set('parse_stream_bytes', (args) => args);
    expect(await parseDump(new Uint8Array([1, 255]), true)).toEqual({
      bytes: [1, 255],
      salvage: true,
    });
    expect(await parseStream(new Uint8Array([7]))).toEqual({ bytes: [7], verifyCrc: true });
    expect(host.commandsCalled()).toEqual(['parse_dump_bytes', 'parse_stream_bytes']);
  });

  it('reject with the native error text unchanged', async () => {
    host = installFakeNativeHost();
    host.scripts.set('parse_dump_bytes', () => {
      throw 'Dump buffer is smaller than minimum binary header prefix';
    });
    await expect(parseDump(new Uint8Array(4))).rejects.toBe(
      'Dump buffer is smaller than minimum binary header prefix',
    );
  });
});
