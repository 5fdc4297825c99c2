// Base64 text to bytes: the engine's own decoder where it has one (the desktop window's does),
// else through atob.
export const fromBase64: (text: string) => Uint8Array =
  'fromBase64' in Uint8Array
    ? (text) => (Uint8Array as unknown as { fromBase64(t: string): Uint8Array }).fromBase64(text)
    : (text) => {
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        return bytes;
      };

// The most bytes base64 text of this length can hold.
export function base64Capacity(text: string): number {
  return Math.ceil(text.length / 4) * 3;
}

interface SetFromBase64 {
  setFromBase64(text: string): { read: number; written: number };
}

// Decodes into the start of `target`, which holds at least `base64Capacity(text)` bytes, and
// returns the part written: a caller that decodes often keeps one buffer rather than paying for
// a fresh one of megabytes each time.
export const base64Into: (text: string, target: Uint8Array) => Uint8Array =
  'setFromBase64' in Uint8Array.prototype
    ? (text, target) =>
        target.subarray(0, (target as unknown as SetFromBase64).setFromBase64(text).written)
    : (text, target) => {
        const binary = atob(text);
        for (let i = 0; i < binary.length; i++) target[i] = binary.charCodeAt(i);
        return target.subarray(0, binary.length);
      };
