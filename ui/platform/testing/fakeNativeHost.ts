import { vi } from 'vitest';

import { channelPrefix } from '../channel';
import { internalsKey, type NativeInternals } from '../internals';

// Sends one message on the channel that a call passed as an argument.
export type Emit = (channelArg: unknown, message: unknown) => void;

// A command's stand-in: its (awaited) return value is the reply, a thrown text the rejection.
export type CommandScript = (args: Record<string, unknown>, emit: Emit) => unknown;

export interface Call {
  readonly command: string;
  readonly args: Record<string, unknown>;
}

// A call to a command without a script, waiting until the test answers it.
export interface HeldCall extends Call {
  // The document's theme when the call was made, to check the order of start-up work.
  readonly themeAtCall: string | null;
  reply(value: unknown): void;
  fail(text: string): void;
}

// The arguments as the native side reads them: byte arrays sent after the JSON text become
// arrays of numbers where their names stand; a raw request body (an ELF image) is `body`.
function requestArgs(init: RequestInit): Record<string, unknown> {
  if (typeof init.body === 'string') return JSON.parse(init.body) as Record<string, unknown>;
  const body = new Uint8Array(init.body as ArrayBuffer);
  const lengths = (init.headers as Record<string, string>)['X-Korvane-Bytes'];
  if (lengths === undefined) return { body };
  const arrays: number[][] = [];
  let end = body.length;
  for (const n of lengths.split(',').map(Number).reverse()) {
    arrays.unshift(Array.from(body.subarray(end - n, end)));
    end -= n;
  }
  const json = new TextDecoder().decode(body.subarray(0, end));
  return JSON.parse(json, (_key, value: unknown) =>
    typeof value === 'string' && value.startsWith('__BYTES__:')
      ? arrays[Number(value.slice('__BYTES__:'.length))]
      : value,
  ) as Record<string, unknown>;
}

// Stands in for the desktop shell: commands answer from the scripts a test sets, every other
// call waits until the test answers it, and channel messages reach the page through the same
// listeners the real shell uses.
export function installFakeNativeHost() {
  const listeners = new Map<number, (message: unknown) => void>();
  const scripts = new Map<string, CommandScript>();
  const calls: Call[] = [];
  const waiting: HeldCall[] = [];
  const internals: NativeInternals = {
    ipcUrl: 'korvane://localhost/__ipc/',
    token: 'test',
    listen: (id, onMessage) => listeners.set(id, onMessage),
    unlisten: (id) => listeners.delete(id),
  };
  const emit: Emit = (channelArg, message) =>
    listeners.get(Number(String(channelArg).slice(channelPrefix.length)))?.(message);
  const reply = (status: number, value: unknown) =>
    new Response(JSON.stringify(value ?? null), { status });
  (window as unknown as Record<string, unknown>)[internalsKey] = internals;
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const command = decodeURIComponent(url.slice(internals.ipcUrl.length));
      const args = requestArgs(init);
      calls.push({ command, args });
      const script = scripts.get(command);
      if (!script)
        return new Promise<Response>((resolve) => {
          waiting.push({
            command,
            args,
            themeAtCall: document.documentElement.getAttribute('data-theme'),
            reply: (value) => resolve(reply(200, value)),
            fail: (text) => resolve(reply(400, text)),
          });
        });
      try {
        return reply(200, await script(args, emit));
      } catch (failure) {
        return reply(400, String(failure));
      }
    }),
  );
  return {
    scripts,
    // Every call, oldest first.
    calls,
    commandsCalled: () => calls.map((c) => c.command),
    // The calls still waiting for the test's answer, oldest first, and those of one command.
    waiting,
    held: (command: string) => waiting.filter((c) => c.command === command),
    emit,
    uninstall() {
      Reflect.deleteProperty(window, internalsKey);
      vi.unstubAllGlobals();
    },
  };
}

export type FakeNativeHost = ReturnType<typeof installFakeNativeHost>;

// A promise the test settles when it chooses.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
