// Sizes of the PROF snapshot layout, shared by the decoder and the version-5 writer.
export const profMagic = 'PROF';
export const crashMagic = 'CRSH';
export const profPrefixSize = 6;
export const crashHeaderSize = 20;
export const metadataSize = 96;
export const trailerSize = 4;
export const metadataFlag = 0x01;
export const v5HeaderSize = 32;
export const v5RecordSize = 48;

export function isSupportedVersion(version: number): boolean {
  return version >= 2 && version <= 5;
}

// Header size of a supported version: 16, 24, 28 or 32 bytes.
export function headerSizeOf(version: number): number {
  return [16, 24, 28, 32][version - 2] ?? 0;
}

// 24 bytes up to version 4; version 5 adds the caller site and the histogram.
export function recordSizeOf(version: number): number {
  return version === 5 ? v5RecordSize : 24;
}

// "0x" and eight upper-case hexadecimal digits.
export function addressName(address: number): string {
  return '0x' + (address >>> 0).toString(16).toUpperCase().padStart(8, '0');
}
