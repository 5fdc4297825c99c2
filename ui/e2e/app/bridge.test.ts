import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { buildProf } from '../../model/testing/buildProf';
import { callFromPage, startApp, type AppSession } from './support/app';

interface CorpusCase {
  salvage: boolean;
  input: string;
  expected: { ok?: unknown; err?: string };
}

const corpus = (name: string): CorpusCase =>
  JSON.parse(
    readFileSync(
      fileURLToPath(new URL(`../../../tests/fixtures/prof/${name}.json`, import.meta.url)),
      'utf8',
    ),
  ) as CorpusCase;

const bytesOf = (hex: string) => Array.from(Buffer.from(hex, 'hex'));

let app: AppSession;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

describe('commands from the page', () => {
  it.each(['record-values', 'fail-09-trailer-crc'])(
    'parse_dump_bytes answers the %s snapshot as the native decoder does',
    async (name) => {
      const c = corpus(name);
      const reply = await callFromPage(
        app.driver,
        'parse_dump_bytes',
        JSON.stringify({ bytes: bytesOf(c.input), salvage: c.salvage }),
      );
      if (c.expected.ok !== undefined) {
        expect(reply.status).toBe(200);
        expect(JSON.parse(reply.text)).toEqual(c.expected.ok);
      } else {
        expect(reply.status).toBe(400);
        expect(JSON.parse(reply.text)).toBe(c.expected.err);
      }
    },
  );

  it("sends a large reply on the call's reply channel and a small one in the response", async () => {
    const records = Array.from({ length: 6000 }, (_, i) => ({ fnAddress: 0x08000000 + i * 4 }));
    const cases = [
      { bytes: Array.from(buildProf({ version: 5, records })), onChannel: true },
      // Records as a table: an object without a long array, longer than a part, goes as text
      // in pieces parsed once joined.
      {
        bytes: Array.from(buildProf({ version: 5, records: [...records, ...records] })),
        onChannel: true,
        replyForm: 'table',
      },
      {
        bytes: Array.from(buildProf({ version: 5, records: records.slice(0, 3) })),
        onChannel: false,
      },
    ];
    for (const { bytes, onChannel, replyForm } of cases) {
      const body = JSON.stringify({ bytes, salvage: false });
      const inResponse = await callFromPage(app.driver, 'parse_dump_bytes', body, { replyForm });
      const reply = await callFromPage(app.driver, 'parse_dump_bytes', body, {
        replyChannel: 77,
        replyForm,
      });
      expect(reply.status).toBe(200);
      if (onChannel) {
        expect(reply).toMatchObject({ text: '', replyHeader: 'channel' });
        expect(reply.delivered).toEqual(JSON.parse(inResponse.text));
      } else {
        expect(reply).toMatchObject({ text: inResponse.text, replyHeader: null });
        // WebDriver hands back an unset value as null.
        expect(reply.delivered).toBeNull();
      }
    }
  });

  it.each<[string, string, { raw?: boolean; token?: string }, number, string]>([
    [
      'a raw body to a keyed command',
      'parse_dump_bytes',
      { raw: true },
      400,
      'invalid args `bytes` for command `parse_dump_bytes`: command parse_dump_bytes expected a value for key bytes but the IPC call used a bytes payload',
    ],
    ['an unknown command', 'parse_dump_byte', {}, 400, 'Command parse_dump_byte not found'],
    [
      'exit of the process plugin',
      'process.exit',
      {},
      400,
      'Command process.exit is not allowed for window main',
    ],
    [
      'an updater install of an update it does not hold',
      'updater.install',
      {},
      400,
      'Resource null is not held by this window',
    ],
    [
      'a caller without the token',
      'parse_dump_bytes',
      { token: 'forged' },
      403,
      "IPC call refused: the caller is not the application's top frame",
    ],
  ])('refuses %s with its text', async (_case, command, options, status, text) => {
    const reply = await callFromPage(app.driver, command, options.raw ? [1, 2, 3] : '{}', options);
    expect(reply).toEqual({ status, text: JSON.stringify(text) });
  });
});
