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

// The shell sends a large reply as a message on a channel the call names, and the response
// then carries only a header that says so (see the bridge): the message is queued before the
// response, but the value is awaited either way.
const replyChannelHeader = 'X-Korvane-Reply-Channel';
const replyHeader = 'X-Korvane-Reply';

async function post<T>(
  internals: NativeInternals,
  command: string,
  body: string | Uint8Array | ArrayBuffer,
  contentType: string,
): Promise<T> {
  const replyChannel = new Channel();
  const delivered = new Promise<unknown>((resolve) => {
    internals.listen(replyChannel.id, resolve);
  });
  let response: Response;
  let text: string;
  try {
    response = await fetch(internals.ipcUrl + encodeURIComponent(command), {
      method: 'POST',
      headers: {
        'Content-Type': contentType,
        'X-Korvane-Token': internals.token,
        [replyChannelHeader]: String(replyChannel.id),
      },
      body: body as BodyInit,
    });
    text = await response.text();
  } catch (failure) {
    internals.unlisten(replyChannel.id);
    throw `Command ${command} could not reach the native core: ${String(failure)}`;
  }
  let value: unknown;
  if (response.headers.get(replyHeader) === 'channel') {
    value = await delivered;
  } else {
    value = parseReply(text);
  }
  internals.unlisten(replyChannel.id);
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
