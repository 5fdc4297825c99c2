import { Channel } from './channel';
import { nativeInternals, type NativeInternals } from './internals';
import { fromBase64 } from './base64';
import { rebuildTables } from './replyTables';

export type CommandArgs = Record<string, unknown>;
export type RawBytes = Uint8Array | ArrayBuffer | Blob;

// Calls a native command with JSON arguments. Resolves with the command's value; rejects with
// the command's error text (a string). A Uint8Array argument is a byte array: it travels as raw
// bytes after the JSON text rather than as megabytes of JSON numbers.
export function invoke<T>(command: string, args: CommandArgs = {}): Promise<T> {
  return send<T>(command, args, 'json');
}

// Calls a native command whose value is a byte array and resolves with it as a Uint8Array. The
// command writes it as base64 text rather than JSON numbers when it can.
export async function invokeBytes(command: string, args: CommandArgs = {}): Promise<Uint8Array> {
  const value = await send<string | number[]>(command, args, 'bytes');
  return typeof value === 'string' ? fromBase64(value) : Uint8Array.from(value);
}

// Calls a native command whose value holds long lists of records (a snapshot's), resolving with
// the same value as `invoke`: such a list may travel as a table of columns, a fraction of its
// JSON text, which is rebuilt into the same objects in slices the page paints between.
export function invokeTables<T>(command: string, args: CommandArgs = {}): Promise<T> {
  return send<T>(command, args, 'table');
}

// Calls a native command whose argument is the raw request body (an ELF image, for one).
export async function invokeRaw<T>(command: string, bytes: RawBytes): Promise<T> {
  // WebKitGTK crashes on a Blob request body: read it into memory first.
  const body = bytes instanceof Blob ? await bytes.arrayBuffer() : bytes;
  return post<T>(nativeHost(command), command, {
    body,
    headers: { 'Content-Type': 'application/octet-stream' },
    replyForm: 'json',
  });
}

function nativeHost(command: string): NativeInternals {
  const internals = nativeInternals();
  if (!internals) throw `Command ${command} needs the desktop application`;
  return internals;
}

type ReplyForm = 'json' | 'bytes' | 'table';

async function send<T>(command: string, args: CommandArgs, replyForm: ReplyForm): Promise<T> {
  const channels = Object.values(args).filter((v): v is Channel => v instanceof Channel);
  const internals = nativeHost(command);
  for (const channel of channels) internals.listen(channel.id, (m) => channel.onmessage(m));
  try {
    return await post<T>(internals, command, { ...requestBody(args), replyForm });
  } finally {
    for (const channel of channels) internals.unlisten(channel.id);
  }
}

// The shell's names for byte arrays sent after the JSON text (see the bridge).
const bytesPrefix = '__BYTES__:';
const bytesHeader = 'X-Korvane-Bytes';

interface RequestBody {
  body: string | Uint8Array | ArrayBuffer;
  headers: Record<string, string>;
}

// JSON arguments, with each Uint8Array replaced by its name and its bytes appended in order.
function requestBody(args: CommandArgs): RequestBody {
  const arrays: Uint8Array[] = [];
  const json = JSON.stringify(args, (_key, value: unknown) =>
    value instanceof Uint8Array ? `${bytesPrefix}${arrays.push(value) - 1}` : value,
  );
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (arrays.length === 0) return { body: json, headers };
  const text = new TextEncoder().encode(json);
  const body = new Uint8Array(arrays.reduce((n, a) => n + a.length, text.length));
  body.set(text);
  let at = text.length;
  for (const array of arrays) {
    body.set(array, at);
    at += array.length;
  }
  headers[bytesHeader] = arrays.map((a) => a.length).join(',');
  return { body, headers };
}

// The shell sends a large reply as a message on a channel the call names, and the response
// then carries only a header that says so (see the bridge): the message is queued before the
// response, but the value is awaited either way.
const replyChannelHeader = 'X-Korvane-Reply-Channel';
const replyHeader = 'X-Korvane-Reply';
const replyFormHeader = 'X-Korvane-Reply-Form';

async function post<T>(
  internals: NativeInternals,
  command: string,
  { body, headers, replyForm }: RequestBody & { replyForm: ReplyForm },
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
        ...headers,
        'X-Korvane-Token': internals.token,
        [replyChannelHeader]: String(replyChannel.id),
        ...(replyForm === 'json' ? {} : { [replyFormHeader]: replyForm }),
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
  if (response.ok) return (replyForm === 'table' ? await rebuildTables(value) : value) as T;
  throw typeof value === 'string' ? value : text;
}

function parseReply(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}
