// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { normalizeCodeAddress } from './address';
import {
  elfIncompleteText,
  elfNoSymbolsText,
  parseElf32SymbolsStrict,
  parseElf32SymbolTable,
} from './elf32Symbols';
import { parseJsonSymbols } from './jsonSymbols';
import { parseLinkerMapSymbols } from './linkerMapSymbols';
import { parseSymbolFile } from './parseSymbolFile';
import { elfFixture, elfFixtureText, entries } from './testing/fixtures';

describe('code-address keys', () => {
  it.each([
    [0x08000001, 0x08000000],
    [0x80000001, 0x80000000],
    [-1, 0xfffffffe],
    [-2.5, 0xfffffffe],
    [2 ** 32 + 0x11, 0x10],
    [1, 0],
    [NaN, 0],
  ])('%d is keyed %d', (address, key) => {
    expect(normalizeCodeAddress(address)).toBe(key);
  });
});

// The Thumb firmware's functions as the toolchain placed them (nm and the map agree).
const firmware = {
  hw_write: '8000000',
  outer_task: '800000c',
  weak_hook: '800003c',
  reset_entry: '8000044',
  asm_spin: '800005c',
  spin_tail: '8000064',
};

describe('symbol texts made by the GNU toolchain', () => {
  it('reads the firmware map: function sections and symbol lines, data symbols too', () => {
    const map = parseSymbolFile(elfFixtureText('thumb_firmware.map'));
    expect(entries(map)).toEqual([
      [firmware.hw_write, { name: 'hw_write' }],
      [firmware.outer_task, { name: 'outer_task' }],
      ['8000034', { name: 'global_handler' }],
      [firmware.weak_hook, { name: 'weak_hook' }],
      [firmware.reset_entry, { name: 'reset_entry' }],
      [firmware.asm_spin, { name: 'asm_spin' }],
      [firmware.spin_tail, { name: 'spin_tail' }],
      ['800006c', { name: 'sink' }],
    ]);
  });

  it('names static functions of objects under a directory, from wrapped and one-line sections', () => {
    // scale_samples wraps onto its object line; tk shares its line with the address and is
    // followed by a static table's object line, which must not take its name.
    const map = parseSymbolFile(elfFixtureText('map_statics.map'));
    expect(map.get(0x08000000)).toEqual({ name: 'entry' });
    expect(map.get(0x08000028)).toEqual({ name: 'scale_samples' });
    expect(map.get(0x08000038)).toEqual({ name: 'tk' });
    expect(map.has(0x08000044)).toBe(false);
    expect([...map.values()].map((e) => e.name)).not.toContain('build');
  });

  it('reads nm output: code and weak symbols, the last of one address winning', () => {
    const map = parseSymbolFile(elfFixtureText('thumb_firmware.nm'));
    expect(entries(map)).toEqual([
      [firmware.hw_write, { name: 'hw_write' }],
      [firmware.outer_task, { name: 'outer_task' }],
      ['8000034', { name: 'local_handler' }],
      [firmware.weak_hook, { name: 'weak_hook' }],
      [firmware.reset_entry, { name: 'reset_entry' }],
      [firmware.asm_spin, { name: 'asm_spin' }],
      [firmware.spin_tail, { name: 'spin_tail' }],
    ]);
  });
});

describe('linker map grammar', () => {
  const section = (name: string, objectLine: string) =>
    ` .text.${name}\n                ${objectLine}\n`;

  it.each([
    ['a relative object path', section('local_fn', '0x08000100       0x10 build/fw.o')],
    ['an absolute object path', section('local_fn', '0x08000100       0x10 /home/dev/fw/fw.o')],
    ['a Windows object path', section('local_fn', '0x08000100       0x10 C:\\fw\\obj\\fw.obj')],
    ['an object name with a dash', section('local_fn', '0x08000100       0x10 my-fw.o')],
    ['an archive member', section('local_fn', '0x08000100       0x10 libfw.a(fw.o)')],
    [
      'an object line with address 0 first',
      section('local_fn', '0x00000000       0x10 fw.o') +
        '                0x08000100       0x10 fw.o\n',
    ],
    ['CR LF line ends', section('local_fn', '0x08000100       0x10 fw.o').replace(/\n/g, '\r\n')],
  ])('names a static function at its object line with %s', (_name, text) => {
    expect(entries(parseLinkerMapSymbols(text))).toEqual([['8000100', { name: 'local_fn' }]]);
  });

  it('stores symbol lines, keeps a pending name over foreign lines and skips address 0', () => {
    const text = [
      ' .text.waiting',
      ' *(.text*)',
      '                0x00000000                zero_symbol',
      '                0x80000001                high_symbol',
      '                0x08000200                waiting_alias extra words',
      '                0x08000300       0x10 fw.o',
    ].join('\n');
    // The symbol line clears the pending name, so the object line after it stores nothing.
    expect(entries(parseLinkerMapSymbols(text))).toEqual([
      ['8000200', { name: 'waiting_alias' }],
      ['80000000', { name: 'high_symbol' }],
    ]);
  });
});

describe('choosing a reader by content', () => {
  it.each([
    ['an nm line with an odd address', '08000101 T main', [['8000100', { name: 'main' }]]],
    ['a data symbol', '20000000 D table', []],
    ['a five-digit address', '01000 T main', []],
    ['address 0', '00000000 T main', []],
    ['a sixteen-digit address', '0000000108000200 W hook', [['8000200', { name: 'hook' }]]],
    [
      'nm text with no matching line, read as a map',
      'no symbols here\n                0x08000400                map_symbol',
      [['8000400', { name: 'map_symbol' }]],
    ],
    [
      'a bracket that is not JSON, read as nm',
      '[nm]\n08000500 t helper',
      [['8000500', { name: 'helper' }]],
    ],
    ['a JSON array', '[{"address":"0x08000601","symbol":"isr"}]', [['8000600', { name: 'isr' }]]],
    [
      'a JSON map under symbols',
      '{"symbols":{"0x08000600":"isr"}}',
      [['8000600', { name: 'isr' }]],
    ],
    [
      'a JSON map in decimal with a source',
      '{"134219264":{"name":"isr","source":"isr.c:9"}}',
      [['8000600', { name: 'isr', source: 'isr.c:9' }]],
    ],
    ['an empty JSON list, returned as it is', '  []  ', []],
  ])('%s', (_name, text, expected) => {
    expect(entries(parseSymbolFile(text))).toEqual(expected);
  });

  it('decodes text bytes as UTF-8 and reads ELF bytes as ELF', () => {
    const bytes = new TextEncoder().encode('08000700 T caf\u00e9_ok\n08000800 T plain');
    expect(entries(parseSymbolFile(bytes))).toEqual([['8000800', { name: 'plain' }]]);
    expect(parseSymbolFile(elfFixture('thumb_firmware.elf')).size).toBe(7);
  });
});

describe('JSON symbol lists', () => {
  it.each([
    [
      'array elements: numbers, texts, names and symbols, bad ones skipped',
      [
        { address: 0, name: 'reset' },
        { address: 4096, name: 'num', source: '' },
        { address: '1A00 (isr)', symbol: 'hexText', source: 'a.c' },
        { address: '0x', name: 'noDigits' },
        { address: null, name: 'nullAddress' },
        { address: 8192, name: '' },
        { address: 8194, name: null, symbol: 'fromSymbol' },
        'not an object',
        { address: 12288, name: 'constructor' },
        { address: 12290, name: '__proto__' },
      ],
      [
        ['0', { name: 'reset' }],
        ['1000', { name: 'num' }],
        ['1a00', { name: 'hexText', source: 'a.c' }],
        ['2002', { name: 'fromSymbol' }],
        ['3000', { name: 'constructor' }],
        ['3002', { name: '__proto__' }],
      ],
    ],
    [
      'object members: hex, decimal with a leading zero, empty names, bad keys',
      {
        '0X10': 'hex',
        '010': '',
        '0x': 'noDigits',
        main: 'notAnAddress',
        '64': { name: 'toString', source: 'x.c' },
        '66': { source: 'nameless.c' },
        '68': 5,
      },
      [
        ['a', { name: '' }],
        ['10', { name: 'hex' }],
        ['40', { name: 'toString', source: 'x.c' }],
      ],
    ],
    ['a scalar', 42, []],
    ['null', null, []],
    ['a symbols member that is null', { symbols: null, '0x20': 'top' }, [['20', { name: 'top' }]]],
  ])('%s', (_name, value, expected) => {
    expect(entries(parseJsonSymbols(JSON.stringify(value)))).toEqual(expected);
  });

  it('throws on a syntax error', () => {
    expect(() => parseJsonSymbols('{"0x10": ')).toThrow(SyntaxError);
  });
});

// Byte offsets of the ELF32 header fields patched below.
function patched(bytes: Uint8Array, patch: (view: DataView, little: boolean) => void) {
  const copy = bytes.slice();
  patch(new DataView(copy.buffer), copy[5] === 1);
  return copy;
}

function sectionHeaderAt(view: DataView, little: boolean, type: number): number {
  const shoff = view.getUint32(32, little);
  const shnum = view.getUint16(48, little);
  for (let i = 0; i < shnum; i++) {
    const at = shoff + i * 40;
    if (view.getUint32(at + 4, little) === type) return at;
  }
  throw new Error(`no section of type ${type}`);
}

// Every 53rd length and the last few: inside the headers, the sections and the header table.
function cutLengths(length: number): number[] {
  const step = Array.from({ length: Math.floor(length / 53) }, (_, i) => (i + 1) * 53);
  return [...step, length - 40, length - 1];
}

describe('ELF32 symbol tables', () => {
  it('reads little-endian Thumb firmware: functions and labels, mapping symbols left out', () => {
    const bytes = elfFixture('thumb_firmware.elf');
    expect(new TextDecoder().decode(bytes)).toContain('$t\0');
    const expected = [
      [firmware.hw_write, { name: 'hw_write', size: 12 }],
      [firmware.outer_task, { name: 'outer_task', size: 40 }],
      ['8000034', { name: 'global_handler', size: 6 }],
      [firmware.weak_hook, { name: 'weak_hook', size: 6 }],
      [firmware.reset_entry, { name: 'reset_entry', size: 24 }],
      [firmware.asm_spin, { name: 'asm_spin', size: 8 }],
      [firmware.spin_tail, { name: 'spin_tail' }],
    ];
    expect(entries(parseElf32SymbolTable(bytes))).toEqual(expected);
    expect(entries(parseElf32SymbolsStrict(bytes))).toEqual(expected);
  });

  it('reads big-endian firmware alike', () => {
    const bytes = elfFixture('big_endian.elf');
    const map = parseElf32SymbolsStrict(bytes);
    expect(map.get(0x10000)).toEqual({ name: 'be_store', size: 16 });
    expect(map.get(0x10010)).toEqual({ name: 'be_entry', size: 24 });
    expect(entries(parseElf32SymbolTable(bytes))).toEqual(entries(map));
  });

  it.each(['host_x86_64.elf', 'rust_names.elf'])(
    'finds nothing in the 64-bit %s, which the strict reader refuses',
    (name) => {
      const bytes = elfFixture(name);
      expect(parseElf32SymbolTable(bytes).size).toBe(0);
      expect(() => parseElf32SymbolsStrict(bytes)).toThrow(elfIncompleteText);
    },
  );

  it('gives nothing for every truncation, and the strict reader refuses each', () => {
    const bytes = elfFixture('thumb_firmware.elf');
    for (const length of [0, 51, 52, 53, ...cutLengths(bytes.length)]) {
      const cut = bytes.subarray(0, length);
      expect(parseElf32SymbolTable(cut).size).toBe(0);
      expect(() => parseElf32SymbolsStrict(cut)).toThrow(elfIncompleteText);
    }
  });

  it.each([
    [
      'a section reaching past the end of the file',
      (view: DataView, little: boolean) => {
        const at = sectionHeaderAt(view, little, 1);
        view.setUint32(at + 20, view.byteLength, little);
      },
    ],
    [
      'a symbol table size that is no multiple of its entry size',
      (view: DataView, little: boolean) => {
        const at = sectionHeaderAt(view, little, 2);
        view.setUint32(at + 20, view.getUint32(at + 20, little) - 4, little);
      },
    ],
    ['a 64-bit class byte', (view: DataView) => view.setUint8(4, 2)],
    ['an unknown byte order', (view: DataView) => view.setUint8(5, 0)],
    [
      'a section-name index past the table',
      (view: DataView, little: boolean) => view.setUint16(50, view.getUint16(48, little), little),
    ],
  ])('the strict reader refuses %s', (_name, patch) => {
    expect(() => parseElf32SymbolsStrict(patched(elfFixture('thumb_firmware.elf'), patch))).toThrow(
      elfIncompleteText,
    );
  });

  it('leniently reads what fits of a short symbol table', () => {
    const short = patched(elfFixture('thumb_firmware.elf'), (view, little) => {
      const at = sectionHeaderAt(view, little, 2);
      view.setUint32(at + 20, view.getUint32(at + 20, little) - 4, little);
    });
    expect(parseElf32SymbolTable(short).size).toBe(7);
  });

  it('refuses a stripped file in the strict reader with its own text', () => {
    const stripped = elfFixture('thumb_firmware.stripped.elf');
    expect(parseElf32SymbolTable(stripped).size).toBe(0);
    expect(() => parseElf32SymbolsStrict(stripped)).toThrow(elfNoSymbolsText);
  });

  it('throws in the lenient reader only for a section-name header outside the file', () => {
    const outside = patched(elfFixture('thumb_firmware.elf'), (view, little) =>
      view.setUint16(50, 0xfffe, little),
    );
    expect(() => parseElf32SymbolTable(outside)).toThrow(/outside the file/);
  });
});
