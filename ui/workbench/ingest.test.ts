import { describe, expect, it, vi } from 'vitest';

import { ingestDumpBytes } from './ingest';
import { SnapshotBookkeeping } from './snapshotBookkeeping';
import { makeDump } from '../model/testing/snapshots';

const bytes = new Uint8Array([1, 2, 3]);

describe('snapshot ingest', () => {
  it.each([
    [false, false],
    [true, true],
  ])(
    'with salvage %s marks the decoded snapshot and its named copy salvaged: %s',
    async (salvage, marked) => {
      const decoded = makeDump();
      const named = makeDump();
      const elf = { name: 'fw.elf', checksum: 0x1234, sha256: null };
      const bookkeeping = new SnapshotBookkeeping();
      const decode = vi.fn(async () => decoded);
      const result = await ingestDumpBytes(bytes, {
        salvage,
        bookkeeping,
        decode,
        nameSnapshot: async (dump) =>
          dump === decoded ? { dump: named, elf, symbolCount: 12 } : null,
      });
      expect(decode).toHaveBeenCalledWith(bytes, salvage);
      expect(result).toBe(named);
      expect(bookkeeping.salvagedSnapshots.has(decoded)).toBe(marked);
      expect(bookkeeping.salvagedSnapshots.has(named)).toBe(marked);
      expect(bookkeeping.snapshotSymbolInfo.get(named)).toEqual({ elf, symbolCount: 12 });
    },
  );

  it('returns the snapshot unnamed without symbols and passes decoding errors on', async () => {
    const decoded = makeDump();
    const bookkeeping = new SnapshotBookkeeping();
    const options = { salvage: false, bookkeeping, nameSnapshot: async () => null };
    await expect(ingestDumpBytes(bytes, { ...options, decode: async () => decoded })).resolves.toBe(
      decoded,
    );
    expect(bookkeeping.snapshotSymbolInfo.has(decoded)).toBe(false);
    await expect(
      ingestDumpBytes(bytes, {
        ...options,
        decode: () => Promise.reject('Invalid PROF magic signature'),
      }),
    ).rejects.toBe('Invalid PROF magic signature');
  });
});
