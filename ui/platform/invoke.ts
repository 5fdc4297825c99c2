import { Channel } from './channel';
import { nativeInternals, type NativeInternals } from './internals';

export type CommandArgs = Record<string, unknown>;
export type RawBytes = Uint8Array | ArrayBuffer | Blob;

// Calls a native command with JSON arguments. Resolves with the command's value; rejects with
// the command's error text (a string).
export function invoke<T>(command: string, args: CommandArgs = {}): Promise<T> {
  const channels = Object.values(args).filter((v): v is Channel => v instanceof Channel);
  return send<T>(command, JSON.stringify(args), 'application/json', channels);
}

// Calls a native command whose argument is the raw request body (an ELF image, for one).
export async function invokeRaw<T>(command: string, bytes: RawBytes): Promise<T> {
  // WebKitGTK crashes on a Blob request body: read it into memory first.
  const body = bytes instanceof Blob ? await bytes.arrayBuffer() : bytes;
  return send<T>(command, body, 'application/octet-stream', []);
}

async function send<T>(
  command: string,
  body: string | Uint8Array | ArrayBuffer,
  contentType: string,
  channels: Channel[],
): Promise<T> {
  const internals = nativeInternals();
  if (!internals) throw `Command ${command} needs the desktop application`;
  for (const channel of channels) internals.listen(channel.id, (m) => channel.onmessage(m));
  try {
    return await post<T>(internals, command, body, contentType);
  } finally {
    for (const channel of channels) internals.unlisten(channel.id);
  }
}

async function post<T>(
  internals: NativeInternals,
  command: string,
  body: string | Uint8Array | ArrayBuffer,
  contentType: string,
): Promise<T> {
  let response: Response;
  let text: string;
  try {
    response = await fetch(internals.ipcUrl + encodeURIComponent(command), {
      method: 'POST',
      headers: { 'Content-Type': contentType, 'X-Korvane-Token': internals.token },
      body: body as BodyInit,
    });
    text = await response.text();
  } catch (failure) {
    throw `Command ${command} could not reach the native core: ${String(failure)}`;
  }
  const value = parseReply(text);
  if (response.ok) return value as T;
  throw typeof value === 'string' ? value : text;
}

function parseReply(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}
