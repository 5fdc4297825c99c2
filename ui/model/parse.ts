// The two entry points every snapshot and stream goes through: the native commands inside the
// desktop application, the front end's own decoders in a plain browser.
import { hasNativeHost, invoke, invokeTables } from '../platform';
import { parseDumpFallback } from './parseDumpFallback';
import { parseStreamFallback } from './parseStreamFallback';
import type { DumpParseResult, StreamParseResult } from './types';

// Rejects with the native error text, or with an Error from the front-end decoder.
export async function parseDump(bytes: Uint8Array, salvage = false): Promise<DumpParseResult> {
  if (hasNativeHost()) {
    return invokeTables<DumpParseResult>('parse_dump_bytes', { bytes, salvage });
  }
  return parseDumpFallback(bytes, salvage);
}

export async function parseStream(bytes: Uint8Array, verifyCrc = true): Promise<StreamParseResult> {
  if (hasNativeHost()) {
    return invoke<StreamParseResult>('parse_stream_bytes', { bytes, verifyCrc });
  }
  return parseStreamFallback(bytes, verifyCrc);
}
