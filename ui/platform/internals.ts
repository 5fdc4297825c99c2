// The object the desktop shell injects into the top frame at document start. Its presence is
// what tells the front end that the native core is there.
export interface NativeInternals {
  // Where commands are posted: the command name is appended.
  readonly ipcUrl: string;
  // Proves to the shell that a call comes from the page it injected this object into.
  readonly token: string;
  // Routes the messages of channel `id` until `unlisten`.
  listen(id: number, onMessage: (message: unknown) => void): void;
  unlisten(id: number): void;
}

export const internalsKey = '__KORVANE_INTERNALS__';

export function nativeInternals(): NativeInternals | undefined {
  if (typeof window === 'undefined') return undefined;
  const found = (window as unknown as Record<string, unknown>)[internalsKey];
  return typeof found === 'object' && found !== null ? (found as NativeInternals) : undefined;
}
