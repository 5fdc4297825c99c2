// What the front-end PROF decoder may answer differently from the native one: some error
// texts, checksums without leading zeros, and the metadata text fields, which it decodes one
// character per byte where the native decoder reads UTF-8.
import { parseDumpFallback } from '../parseDumpFallback';
import type { DumpParseResult, ExtMetadata } from '../types';
import type { Reply } from './nativeInvoke';

const renamedErrors = new Map([
  [
    'Dump buffer is smaller than minimum binary header prefix',
    'Dump file is smaller than minimum binary packet size',
  ],
  ['Dump buffer truncated inside header', 'Dump file is smaller than minimum binary packet size'],
  [
    'Dump buffer truncated inside extended metadata block',
    'Dump file is truncated inside extended metadata block',
  ],
]);

// The front end's text for a native error text.
export function frontEndErrorText(native: string): string {
  const renamed = renamedErrors.get(native);
  if (renamed) return renamed;
  const version = /^Unsupported PROF-BIN version: (\d+)$/.exec(native);
  if (version) return `Unsupported PROF-BIN protocol version: ${version[1]}`;
  return native.replace(/0x0+([0-9A-F])/g, '0x$1');
}

export function fallbackReply(bytes: Uint8Array, salvage: boolean): Reply<DumpParseResult> {
  try {
    return { ok: parseDumpFallback(bytes, salvage) };
  } catch (e) {
    return { err: (e as Error).message };
  }
}

// Text decoded either way keeps its ASCII characters in order; only the others differ.
function asciiSkeleton(text: string): string {
  return text.replace(/[^\p{ASCII}]/gu, '');
}

function comparableMetadata(m: ExtMetadata | null) {
  return (
    m && {
      ...m,
      gitCommit: asciiSkeleton(m.gitCommit),
      compilerFlags: asciiSkeleton(m.compilerFlags),
    }
  );
}

// Both replies with the documented differences taken out, ready for a deep comparison.
export function comparable(reply: Reply<DumpParseResult>, route: 'native' | 'fallback'): unknown {
  if ('err' in reply) return { err: route === 'native' ? frontEndErrorText(reply.err) : reply.err };
  const dump = reply.ok;
  return {
    ok: {
      ...dump,
      header: { ...dump.header, extMetadata: comparableMetadata(dump.header.extMetadata) },
    },
  };
}
