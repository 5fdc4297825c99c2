import { crc32, type DumpParseResult } from '../model';
import type { ElfVerification, LoadedElfInfo } from './types';

export const elfUnavailableLabel = 'ELF Verification Unavailable';

const unavailable = (detail: string): ElfVerification => ({
  state: 'unavailable',
  label: elfUnavailableLabel,
  detail,
});

function checksumText(value: number): string {
  return `0x${(value >>> 0).toString(16).toUpperCase().padStart(8, '0')}`;
}

// The whole-file CRC-32 that a version-5 snapshot records as its firmware's `elfChecksum`.
export function elfFileChecksum(bytes: Uint8Array): number {
  return crc32(bytes);
}

// SHA-256 as 64 lower-case hex digits; null where the platform offers no digest (outside a
// secure context). A copy is digested, so the caller's buffer is never handed over.
export async function sha256Hex(bytes: Uint8Array): Promise<string | null> {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) return null;
  const digest = new Uint8Array(await subtle.digest('SHA-256', bytes.slice()));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Whether the loaded ELF is the build that produced the snapshot. Only the CRC-32 decides.
export function verifyElfBuild(
  snapshot: DumpParseResult | null | undefined,
  elf: LoadedElfInfo | null | undefined,
  simulated = false,
): ElfVerification {
  if (simulated) return unavailable('Simulator data cannot verify a firmware build.');
  if (!snapshot) return unavailable('Load or capture a PROF-BIN snapshot first.');
  if (!elf) return unavailable('Load an ELF file; MAP/SYM/JSON symbols do not identify a build.');
  const captured = snapshot.header.extMetadata?.elfChecksum ?? 0;
  if (captured === 0)
    return unavailable('Capture has no populated ELF checksum in extended metadata.');
  const match = captured >>> 0 === elf.checksum >>> 0;
  const sums = `${elf.name}: whole-file CRC-32 ${checksumText(elf.checksum)}; capture ${checksumText(captured)}. `;
  return match
    ? { state: 'match', label: 'ELF Verified Match', detail: `${sums}Build checksums match.` }
    : {
        state: 'mismatch',
        label: 'ELF Build Mismatch',
        detail: `${sums}Symbols may belong to a different firmware build.`,
      };
}
