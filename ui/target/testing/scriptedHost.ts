import { vi } from 'vitest';

import { channelPrefix } from '../../platform/channel';
import { internalsKey, type NativeInternals } from '../../platform/internals';

// Sends one message on the channel that a call passed as an argument.
export type Emit = (channelArg: unknown, message: unknown) => void;

// A command's stand-in: its return value is the reply, a thrown text the rejection.
export type CommandScript = (args: Record<string, unknown>, emit: Emit) => unknown;

// Stands in for the desktop shell: commands answer from the scripts a test sets, and channel
// messages reach the page through the same listeners the real shell uses.
export function installScriptedHost() {
  const listeners = new Map<number, (message: unknown) => void>();
  const scripts = new Map<string, CommandScript>();
  const calls: { command: string; args: Record<string, unknown> }[] = [];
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
      const args = JSON.parse(String(init.body)) as Record<string, unknown>;
      calls.push({ command, args });
      const script = scripts.get(command);
      if (!script) return reply(400, `Command ${command} not found`);
      try {
        return reply(200, await script(args, emit));
      } catch (failure) {
        return reply(400, String(failure));
      }
    }),
  );
  return {
    scripts,
    calls,
    commandsCalled: () => calls.map((c) => c.command),
    uninstall() {
      Reflect.deleteProperty(window, internalsKey);
      vi.unstubAllGlobals();
    },
  };
}

export type ScriptedHost = ReturnType<typeof installScriptedHost>;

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
