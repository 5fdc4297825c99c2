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
