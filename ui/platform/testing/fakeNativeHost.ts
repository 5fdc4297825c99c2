import { vi } from 'vitest';

import { internalsKey, type NativeInternals } from '../../platform/internals';

export interface HeldCall {
  readonly command: string;
  readonly args: Record<string, unknown>;
  // The document's theme when the call was made, to check the order of start-up work.
  readonly themeAtCall: string | null;
  reply(value: unknown): void;
  fail(text: string): void;
}

type Answer = { ok: unknown } | { err: string };

// Stands in for the desktop shell: every command call waits until the test answers it, unless
// the test gave that command an automatic answer.
export function installFakeNativeHost() {
  const calls: HeldCall[] = [];
  const answers = new Map<string, (args: Record<string, unknown>) => Answer>();
  const internals: NativeInternals = {
    ipcUrl: 'korvane://localhost/__ipc/',
    token: 'test',
    listen: () => {},
    unlisten: () => {},
  };
  (window as unknown as Record<string, unknown>)[internalsKey] = internals;
  const respond = (answer: Answer) =>
    'ok' in answer
      ? new Response(JSON.stringify(answer.ok), { status: 200 })
      : new Response(JSON.stringify(answer.err), { status: 400 });
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const command = decodeURIComponent(url.slice(internals.ipcUrl.length));
      // A raw request body (an ELF image) arrives as `body`.
      const args =
        typeof init.body === 'string'
          ? (JSON.parse(init.body) as Record<string, unknown>)
          : { body: new Uint8Array(init.body as ArrayBuffer) };
      const automatic = answers.get(command);
      if (automatic) return respond(automatic(args));
      return new Promise<Response>((resolve) => {
        calls.push({
          command,
          args,
          themeAtCall: document.documentElement.getAttribute('data-theme'),
          reply: (value) => resolve(respond({ ok: value })),
          fail: (text) => resolve(respond({ err: text })),
        });
      });
    }),
  );
  return {
    calls,
    answers,
    // The held calls of one command, oldest first.
    held: (command: string) => calls.filter((c) => c.command === command),
    uninstall: () => {
      Reflect.deleteProperty(window, internalsKey);
      vi.unstubAllGlobals();
    },
  };
}
