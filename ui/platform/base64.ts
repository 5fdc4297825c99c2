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

// The number of bytes base64 text holds.
export function base64Length(text: string): number {
  const padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
  return Math.floor((text.length * 3) / 4) - padding;
}

interface SetFromBase64 {
  setFromBase64(text: string): { read: number; written: number };
}

// Decodes into the start of `target`, which has room for three bytes per four characters: a
// caller can decode a long text a stretch at a time into one small buffer instead of all of it
// into a fresh one of megabytes.
export const base64Into: (text: string, target: Uint8Array) => void =
  'setFromBase64' in Uint8Array.prototype
    ? (text, target) => {
        (target as unknown as SetFromBase64).setFromBase64(text);
      }
    : (text, target) => {
        const binary = atob(text);
        for (let i = 0; i < binary.length; i++) target[i] = binary.charCodeAt(i);
      };
