/// <reference types="node" />
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import { savedFileName } from './savedFileName';

// The same table the desktop shell's download naming is tested on.
const table = JSON.parse(
  readFileSync(join(__dirname, '../../tests/fixtures/download_names.json'), 'utf8'),
) as { suggested: string; saved: string }[];

describe('saved file names', () => {
  it.each(table)('saves $suggested as $saved', ({ suggested, saved }) => {
    expect(savedFileName(suggested)).toBe(saved);
  });
});
