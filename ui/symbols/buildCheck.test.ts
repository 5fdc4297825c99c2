// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { snapshotOf } from '../model/testing/snapshots';
import { buildBadge } from './buildBadge';
import { elfFileChecksum, sha256Hex, verifyElfBuild } from './buildCheck';
import { elfFixture } from './testing/fixtures';
import type { LoadedElfInfo } from './types';

const firmware = elfFixture('thumb_firmware.elf');
const firmwareCrc = elfFileChecksum(firmware);
const elf: LoadedElfInfo = { name: 'fw.elf', checksum: firmwareCrc, sha256: null };

function capture(elfChecksum: number | null, version = 5) {
  const metadata =
    elfChecksum === null
      ? null
      : { targetUuid: '', elfChecksum, buildTimestamp: 0, gitCommit: '', compilerFlags: '' };
  return snapshotOf([], { version, extMetadata: metadata });
}

const hex = (n: number) => `0x${n.toString(16).toUpperCase().padStart(8, '0')}`;

describe('firmware build check', () => {
  it.each([
    [
      'demo data, even with an ELF',
      capture(firmwareCrc),
      elf,
      true,
      'Simulator data cannot verify a firmware build.',
    ],
    ['no snapshot', null, elf, false, 'Load or capture a PROF-BIN snapshot first.'],
    [
      'text symbols',
      capture(firmwareCrc),
      null,
      false,
      'Load an ELF file; MAP/SYM/JSON symbols do not identify a build.',
    ],
    [
      'a version-4 snapshot',
      capture(null, 4),
      elf,
      false,
      'Capture has no populated ELF checksum in extended metadata.',
    ],
    [
      'an unpopulated checksum',
      capture(0),
      elf,
      false,
      'Capture has no populated ELF checksum in extended metadata.',
    ],
  ])('cannot judge %s', (_name, snapshot, loaded, simulated, detail) => {
    expect(verifyElfBuild(snapshot, loaded, simulated)).toEqual({
      state: 'unavailable',
      label: 'ELF Verification Unavailable',
      detail,
    });
  });

  it('matches the whole-file CRC-32 of the very file and no other', () => {
    expect(verifyElfBuild(capture(firmwareCrc), elf)).toEqual({
      state: 'match',
      label: 'ELF Verified Match',
      detail: `fw.elf: whole-file CRC-32 ${hex(firmwareCrc)}; capture ${hex(firmwareCrc)}. Build checksums match.`,
    });
    // One byte changed anywhere, here in the middle of the file, changes the build.
    const changed = firmware.slice();
    changed.set([(changed[changed.length >> 1] ?? 0) ^ 1], changed.length >> 1);
    const other = { ...elf, checksum: elfFileChecksum(changed) };
    expect(verifyElfBuild(capture(firmwareCrc), other).state).toBe('mismatch');
  });

  it('writes checksums with eight digits and calls a restored copy without a checksum a mismatch', () => {
    expect(verifyElfBuild(capture(0xabc), { ...elf, checksum: 0 })).toEqual({
      state: 'mismatch',
      label: 'ELF Build Mismatch',
      detail:
        'fw.elf: whole-file CRC-32 0x00000000; capture 0x00000ABC. Symbols may belong to a different firmware build.',
    });
  });
});

describe('SHA-256', () => {
  it('digests a copy of the bytes into lower-case hex', async () => {
    const view = new TextEncoder().encode('xxabcxx').subarray(2, 5);
    await expect(sha256Hex(view)).resolves.toBe(
      'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad',
    );
    expect(view.byteLength).toBe(3);
  });

  it('gives null where the platform has no digest', async () => {
    vi.stubGlobal('crypto', undefined);
    await expect(sha256Hex(new Uint8Array(1))).resolves.toBeNull();
    vi.unstubAllGlobals();
  });
});

describe('the build badge', () => {
  const snapshot = capture(0xabc);
  it.each([
    ['named by an ELF', { elf, symbolCount: 7 }, null, 7, 'mismatch'],
    [
      'named by text symbols while an ELF is loaded',
      { elf: null, symbolCount: 3 },
      elf,
      3,
      'unavailable',
    ],
    ['kept unnamed by a mismatched loaded ELF', undefined, elf, 0, 'mismatch'],
    ['unnamed with nothing loaded', undefined, null, 0, 'unavailable'],
  ])('for a snapshot %s', (_name, info, loaded, symbolCount, state) => {
    const badge = buildBadge(snapshot, info, loaded, false);
    expect([badge.symbolCount, badge.elfVerification.state]).toEqual([symbolCount, state]);
  });
});
